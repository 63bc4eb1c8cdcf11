/*
 * Chooses the page's title picture from the skin type, with the Common title for anything that is
 * neither Legendary nor Rare.
 */
#include "ui/SkinPage.h"

#include "engine/resources/Resources.h"

void SkinPage::InitPage(SkinType skinType) {
  const char* title = skinType == SkinType::Legendary ? "SkinTitleLegendary"
                      : skinType == SkinType::Rare    ? "SkinTitleRare"
                                                      : "SkinTitleCommon";
  if (engine::Image* image = titleImage.Get())
    image->SetSprite(engine::Resources::LoadTexture(std::string("Textures/Skin/UI/") + title));
}
