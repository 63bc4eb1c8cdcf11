#pragma once
// What every view of the reward SDK offers its parent and children: a tree of views whose scene objects
// nest the same way, so removing a view from its parent destroys it with everything under it.
namespace engine {
class GameObject;
}

class IZTView {
 public:
  virtual ~IZTView() = default;
  // Closes this view if it allows it (canRemoveByEscape).
  virtual void Dismiss() = 0;
  // Forgets the child and destroys its scene object.
  virtual void RemoveSubview(IZTView* view) = 0;
  // Adopts the child: its object moves under this view's object, keeping its local layout.
  virtual void AddSubview(IZTView* view) = 0;
  virtual void RemoveFromSuperView() = 0;
  virtual engine::GameObject* GetGameObject() = 0;
  virtual void SetParent(IZTView* view) = 0;
  virtual IZTView* GetParetn() = 0;
};
