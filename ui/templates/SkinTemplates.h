#pragma once
// Registers the skin shop's object templates: "Prefabs/UI/Skin/SkinPanel" (the shop), "Prefabs/UI/Skin/
// SkinPage" (one page: title and grid) and "Prefabs/UI/Skin/SkinItem" (one cell).
namespace ui {

void RegisterSkinTemplates();

}  // namespace ui
