#include "ui/RiseText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void RiseText::Awake() { m_text = gameObject().GetComponent<engine::Text>(); }

void RiseText::Init(std::string content) {
  // Also before its creation step, which waits while its parent is hidden.
  if (!m_text) m_text = gameObject().GetComponent<engine::Text>();
  if (engine::Text* text = m_text.Get()) text->SetText(std::move(content));
}

void RiseText::PlayAnimationComplete() {
  if (engine::Text* text = m_text.Get()) text->SetText("");
  gameObject().scene().Destroy(&gameObject());
}
