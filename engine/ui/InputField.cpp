/*
 * Keeps an edited string and mirrors it into a label, placeholder, caret and highlight. New text
 * is filtered before it is stored; typing appends or replaces a fully selected text, and deletion
 * removes the last character or the whole selection. Focus opens an edit and EndEdit closes it,
 * whether through deselection, submit or disabling. Typing and deleting restart the blink, refresh
 * the visuals and only then notify listeners, so a handler sees the field up to date.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/internal/Utf8.h"

namespace engine {
namespace {

bool EmailCharacter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // The range test must come before the cast: U+0121 would otherwise narrow to 0x21 and pass as
  // "!".
  return c < 0x80 && std::string_view(".!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(c)) != std::string_view::npos;
}

void SetActiveIfChanged(GameObject& object, bool active) {
  if (object.activeSelf() != active) object.SetActive(active);
}

}  // namespace

void InputField::SetCharacterLimit(int limit) { m_characterLimit = limit > 0 ? limit : 0; }

// `existing` is the text that stays in front: it uses up the limit and may already hold the one
// "@", but is not returned. With a limit of 5 and "abc" existing, "defg" yields "de". The limit
// counts code points, not bytes.
std::string InputField::Filtered(std::string_view text, std::string_view existing) const {
  size_t count = utf8::Decode(existing).size();
  bool hasAt = existing.find('@') != std::string_view::npos;
  std::string out;
  for (const utf8::Codepoint& cp : utf8::Decode(text)) {
    if (cp.value < 0x20 || cp.value == 0x7F) continue;
    if (m_contentType == ContentType::Email) {
      if (cp.value == '@') {
        if (hasAt) continue;
        hasAt = true;
      } else if (!EmailCharacter(cp.value)) {
        continue;
      }
    }
    if (m_characterLimit > 0 && count >= static_cast<size_t>(m_characterLimit)) break;
    out.append(cp.bytes);
    ++count;
  }
  return out;
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  m_text = Filtered(text, "");
  UpdateVisuals();
}

void InputField::SetText(std::string_view text) {
  std::string filtered = Filtered(text, "");
  // Compared after filtering, so input that reduces to the current text raises no event.
  if (filtered == m_text) return;
  m_text = std::move(filtered);
  UpdateVisuals();
  m_onValueChanged.Invoke(m_text);
}

bool InputField::caretVisible() const {
  if (!m_focused) return false;
  if (m_blinkRate <= 0.0f) return true;
  double period = 1.0 / static_cast<double>(m_blinkRate);
  // At 0.85 blinks per second the period is about 1.18 s, and the caret shows for the first half.
  // Setting m_blinkStart to now therefore makes it visible at once.
  return std::fmod(Time::unscaledTime() - m_blinkStart, period) < period * 0.5;
}

void InputField::Focus() {
  // Selection and click both lead here; without this test a click during an edit would select the
  // whole text again.
  if (m_focused) return;
  m_focused = true;
  m_allSelected = m_selectAllOnFocus && !m_text.empty();
  m_blinkStart = Time::unscaledTime();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void InputField::EndEdit() {
  // Several paths can end the same edit; this test lets onEndEdit run once for it.
  if (!m_focused) return;
  m_focused = false;
  m_allSelected = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  UpdateVisuals();
  m_onEndEdit.Invoke(m_text);
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  if (IsInteractable()) Focus();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  EndEdit();
}

void InputField::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) Focus();
}

void InputField::OnDisable() {
  EndEdit();
  Selectable::OnDisable();
}

void InputField::OnTextInput(std::string_view utf8Text) {
  if (!m_focused || !IsInteractable()) return;
  // A selected text is about to be replaced, so its length and its "@" must not count against the
  // new input. It is cleared only once something survives the filter.
  const std::string_view kept = m_allSelected ? std::string_view() : std::string_view(m_text);
  std::string added = Filtered(utf8Text, kept);
  if (added.empty()) return;
  if (m_allSelected) m_text.clear();
  m_allSelected = false;
  m_text += added;
  m_blinkStart = Time::unscaledTime();
  UpdateVisuals();
  m_onValueChanged.Invoke(m_text);
}

void InputField::OnEditKey(EditKey key) {
  if (!m_focused || !IsInteractable()) return;
  if (key == EditKey::Submit) {
    EventSystem* events = EventSystem::current();
    // Dropping the selection relies on OnDeselect to end the edit, so the field does not stay
    // selected after submit.
    if (events && events->currentSelectedGameObject() == &gameObject()) events->SetSelectedGameObject(nullptr);
    else EndEdit();
    return;
  }
  if (m_text.empty()) return;
  // Steps back over UTF-8 continuation bytes to the start of the last code point: for "é" (C3 A9)
  // it moves from A9 to C3, and both bytes go. The empty check above keeps size() - 1 from
  // wrapping.
  size_t end = m_text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(m_text[end]) & 0xC0) == 0x80) --end;
  m_text.erase(m_allSelected ? 0 : end);
  m_allSelected = false;
  m_blinkStart = Time::unscaledTime();
  UpdateVisuals();
  m_onValueChanged.Invoke(m_text);
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  // Runs each frame because the blink depends on time, not on an edit.
  UpdateVisuals();
}

void InputField::UpdateVisuals() {
  if (Component* placeholder = m_placeholder.Get()) SetActiveIfChanged(placeholder->gameObject(), m_text.empty());
  Text* label = m_textComponent.Get();
  if (!label) return;
  if (label->text() != m_text) label->SetText(m_text);
  if (!m_selection && m_allSelected) {
    // Behind the label: a sibling placed just before it, over the label's whole rectangle.
    GameObject* selection = gameObject().scene().CreateObject("Selection", label->transform().parent());
    selection->transform().SetSiblingIndex(label->transform().GetSiblingIndex());
    RectTransform& rect = RectTransform::Of(*selection);
    const RectTransform& labelRect = label->rectTransform();
    rect.SetAnchors(labelRect.anchorMin(), labelRect.anchorMax());
    rect.SetPivot(labelRect.pivot());
    rect.SetSizeDelta(labelRect.sizeDelta());
    rect.SetAnchoredPosition(labelRect.anchoredPosition());
    m_selection = Ref<Image>(selection->AddComponent<Image>());
    // Images catch pointers by default; the highlight must not take presses meant for the field.
    m_selection->SetRaycastTarget(false);
    m_selection->SetColor({0.38f, 0.6f, 1.0f, 0.35f});
  }
  if (Image* selection = m_selection.Get()) SetActiveIfChanged(selection->gameObject(), m_allSelected);
  if (!m_caret && m_focused) {
    GameObject* caret = gameObject().scene().CreateObject("Caret", &label->transform());
    RectTransform& rect = RectTransform::Of(*caret);
    rect.SetPivot({0.0f, 0.5f});
    m_caret = Ref<Image>(caret->AddComponent<Image>());
    m_caret->SetRaycastTarget(false);
  }
  Image* caret = m_caret.Get();
  if (!caret) return;
  // The caret sits after the last character, anchored at the label's pivot.
  RectTransform& labelRect = label->rectTransform();
  RectTransform& rect = caret->rectTransform();
  Canvas* canvas = labelRect.rootCanvas();
  float scale = canvas ? canvas->scaleFactor() : 1.0f;
  rect.SetAnchors(labelRect.pivot(), labelRect.pivot());
  rect.SetSizeDelta({2.0f, static_cast<float>(label->resolvedFontSize(scale)) * 1.2f});
  rect.SetAnchoredPosition(label->EndOfTextLocal(scale));
  Color color = label->color();
  caret->SetColor(color);
  SetActiveIfChanged(caret->gameObject(), caretVisible());
}

}  // namespace engine
