/*
 * Drives an InputField as a user would, with clicks, queued text and edit keys, and checks its
 * text, focus, caret and events. The constructor builds the field with its label and placeholder
 * and records each event's text in values or ended, which the tests compare as whole lists, so a
 * missing or repeated event fails too. Typing reaches the field only after a click has focused it,
 * so tests that type click first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {

using engine::InputField;

class InputFieldTest : public uitest::UiFixture {
 protected:
  InputFieldTest() {
    engine::Image* box = Box(&canvas->gameObject(), "Email", {0, 0}, {400, 60});
    field = box->gameObject().AddComponent<InputField>();
    label = Rect(&box->gameObject(), "Text", {0.5f, 0.5f}, {0, 0}, {380, 50})->gameObject().AddComponent<engine::Text>();
    placeholder = Rect(&box->gameObject(), "Placeholder", {0.5f, 0.5f}, {0, 0}, {380, 50})->gameObject().AddComponent<engine::Text>();
    placeholder->SetText("Enter your PayPal account");
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
    field->onValueChanged().Subscribe([this](const std::string& v) { values.push_back(v); });
    field->onEndEdit().Subscribe([this](const std::string& v) { ended.push_back(v); });
    // A second target 300 pixels below the centre, clear of the 60-pixel-high field, for clicks
    // that must land outside it.
    Box(&canvas->gameObject(), "Elsewhere", {0, -300}, {100, 100});
    app.Frame();
  }
  // The field ends its edit as it goes, which the recorders below must still be there to hear.
  ~InputFieldTest() override { scene.DestroyImmediate(&canvas->gameObject()); }
  // The text is queued without naming a field, so focus decides who receives it. The whole string
  // arrives in one frame and gives a single change event: "ab" is recorded once, not as "a" and
  // then "ab".
  void Type(const std::string& text) {
    engine::EventSystem::QueueText(text);
    app.Frame();
  }
  void Key(engine::EditKey key) {
    engine::EventSystem::QueueKey(key);
    app.Frame();
  }
  // Looked up on each call, since the label has no such child until the field is first focused.
  // Check for null before using the result.
  engine::GameObject* Caret() const { return label->transform().Find("Caret") ? &label->transform().Find("Caret")->gameObject() : nullptr; }

  InputField* field = nullptr;
  engine::Text* label = nullptr;
  engine::Text* placeholder = nullptr;
  std::vector<std::string> values, ended;
};

TEST_F(InputFieldTest, PlaceholderShowsOnlyWhileEmpty) {
  EXPECT_TRUE(placeholder->gameObject().activeSelf());
  field->SetText("a@b.c");
  app.Frame();
  EXPECT_FALSE(placeholder->gameObject().activeSelf());
  EXPECT_EQ(label->text(), "a@b.c");
  field->SetText("");
  app.Frame();
  EXPECT_TRUE(placeholder->gameObject().activeSelf());
  // Setting the text from code raises the change event as well, also when it becomes empty.
  EXPECT_EQ(values, (std::vector<std::string>{"a@b.c", ""}));
}

TEST_F(InputFieldTest, TypingNeedsFocusAndEndsOnReturn) {
  Type("ignored");
  EXPECT_EQ(field->text(), "");
  Click(Screen({0, 0}));
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(events->currentSelectedGameObject(), &field->gameObject());
  Type("ab");
  Type("c");
  Key(engine::EditKey::Backspace);
  EXPECT_EQ(field->text(), "ab");
  // The text typed before the click left no entry here, so unfocused input is dropped without an
  // event.
  EXPECT_EQ(values, (std::vector<std::string>{"ab", "abc", "ab"}));
  Key(engine::EditKey::Submit);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(ended, (std::vector<std::string>{"ab"}));
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEdit) {
  Click(Screen({0, 0}));
  Type("x@y.z");
  Click(Screen({0, -300}));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"x@y.z"}));
}

TEST_F(InputFieldTest, CaretBlinksAfterTheTextWhileFocused) {
  EXPECT_EQ(Caret(), nullptr);
  Click(Screen({0, 0}));
  Type("abc");
  ASSERT_NE(Caret(), nullptr);
  EXPECT_TRUE(field->caretVisible());
  EXPECT_TRUE(Caret()->activeSelf());
  // Right after the text: left edge of the label plus the text's width.
  float end = 360 - 190 + label->preferredWidth();
  EXPECT_NEAR(Caret()->transform().position().x, end, 1.0f);
  app.RunFrames(40);  // 1/0.85 s a blink: the caret is in its off half
  EXPECT_FALSE(field->caretVisible());
  EXPECT_FALSE(Caret()->activeSelf());
  // At 60 frames a second the 72 frames since the first wait make 1.2 s, just over one blink of
  // about 1.18 s, so the caret is back in its visible half.
  app.RunFrames(32);
  EXPECT_TRUE(Caret()->activeSelf());
  Key(engine::EditKey::Submit);
  EXPECT_FALSE(Caret()->activeSelf());
}

// A limit of 0 means no limit. It counts characters, not bytes: with a limit of 2, two Chinese
// characters pass although they take six bytes in UTF-8. The email type drops spaces and any
// second @, but does not demand a complete address, as "@a" shows.
struct FilterCase {
  InputField::ContentType type;
  int limit;
  std::string typed;
  std::string expected;
};

TEST_F(InputFieldTest, ContentTypeAndLimitFilterWhatArrives) {
  const FilterCase cases[] = {
      {InputField::ContentType::Standard, 0, "Hello 元 world", "Hello 元 world"},
      {InputField::ContentType::Standard, 5, "Hello world", "Hello"},
      {InputField::ContentType::Standard, 2, "元素周期", "元素"},
      {InputField::ContentType::Email, 0, "me @home@x.com", "me@homex.com"},
      {InputField::ContentType::Email, 0, "pay-pal_1+tag@mail.co", "pay-pal_1+tag@mail.co"},
      {InputField::ContentType::Email, 0, "元<>,;\"@a", "@a"},
      {InputField::ContentType::Standard, 0, "line\nbreak", "linebreak"},
  };
  Click(Screen({0, 0}));
  for (const FilterCase& c : cases) {
    // Focus lasts through all cases, so text left by the previous one must go or the next would be
    // typed after it.
    field->SetText("");
    field->SetContentType(c.type);
    field->SetCharacterLimit(c.limit);
    Type(c.typed);
    EXPECT_EQ(field->text(), c.expected) << c.typed;
    field->SetText(c.typed);  // scripts get the same rules
    EXPECT_EQ(field->text(), c.expected) << c.typed;
  }
}

TEST_F(InputFieldTest, NotInteractableTakesNoText) {
  // The click then gives no focus, which leaves the typed text without a receiver.
  field->SetInteractable(false);
  Click(Screen({0, 0}));
  Type("abc");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), "");
}

}  // namespace
