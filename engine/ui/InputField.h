#pragma once
// A one-line text entry. Pressing it selects and focuses it; keyboard text then arrives through
// EventSystem::HandleSdlEvent (SDL_TEXTINPUT, Backspace, Return). The placeholder shows while the text
// is empty; a caret blinks after the text while focused. Return or a press elsewhere ends the edit.
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
 public:
  // Email keeps letters, digits, "@" (once) and . ! # $ % & ' * + - / = ? ^ _ ` { | } ~
  enum class ContentType { Standard, Email };

  const std::string& text() const { return m_text; }
  // Applies the character limit and content type; onValueChanged runs when the text changes.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  Text* textComponent() const { return m_textComponent.Get(); }
  void SetTextComponent(Text* text) { m_textComponent = Ref<Text>(text); }
  Component* placeholder() const { return m_placeholder.Get(); }
  void SetPlaceholder(Component* placeholder) { m_placeholder = Ref<Component>(placeholder); }
  int characterLimit() const { return m_characterLimit; }  // 0: none
  void SetCharacterLimit(int limit);
  ContentType contentType() const { return m_contentType; }
  void SetContentType(ContentType type) { m_contentType = type; }
  float caretBlinkRate() const { return m_blinkRate; }  // blinks per second
  void SetCaretBlinkRate(float rate) { m_blinkRate = rate; }
  // When set, focusing selects the whole text (shown highlighted): the next typed text replaces it and
  // Backspace deletes it, as numeric fields usually behave. Off by default.
  void SetSelectAllOnFocus(bool selectAll) { m_selectAllOnFocus = selectAll; }
  bool allSelected() const { return m_allSelected; }

  bool isFocused() const { return m_focused; }
  bool caretVisible() const;
  Event<const std::string&>& onValueChanged() { return m_onValueChanged; }
  Event<const std::string&>& onEndEdit() { return m_onEndEdit; }

  void LateUpdate() override;
  void OnDisable() override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnPointerClick(const PointerEventData& eventData) override;
  void OnTextInput(std::string_view utf8) override;
  void OnEditKey(EditKey key) override;

 private:
  std::string Filtered(std::string_view text, std::string_view existing) const;
  void Focus();
  void EndEdit();
  void UpdateVisuals();

  std::string m_text;
  Ref<Text> m_textComponent;
  Ref<Component> m_placeholder;
  Ref<Image> m_caret;
  Ref<Image> m_selection;
  int m_characterLimit = 0;
  ContentType m_contentType = ContentType::Standard;
  float m_blinkRate = 0.85f;
  bool m_selectAllOnFocus = false;
  bool m_allSelected = false;
  double m_blinkStart = 0.0;
  bool m_focused = false;
  Event<const std::string&> m_onValueChanged;
  Event<const std::string&> m_onEndEdit;
};

}  // namespace engine
