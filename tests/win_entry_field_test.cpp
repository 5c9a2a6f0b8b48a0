// The inline entry field: typing is filtered by the parameter's kind, Enter
// and focus loss commit, Escape and clicks cancel, and the editor's timer
// carries the decision out.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/win_editor_fixture.h"
#include "win/entry_field_win.h"

namespace {
// Parameter 1 is shown negated, so a typed "-12.5" becomes the value 12.5; the swatch at 100, 20
// to 160, 40 owns every field these tests open.
class WinEntryField : public WinEditorTest {
 protected:
  WinEntryField() {
    field = Attach(IBounds{100, 20, 160, 40}, 0x800000, 1);
    // Parameter 1: continuous 0 to 100, shown negated.
    plugin.ParamAt(1)->negateDisplay = true;
  }
  // On failure the ASSERT ends only this helper, so the test goes on and its later checks fail as
  // well.
  void Begin(IParameter* param, const char* text = "") {
    editor->BeginTextEntry(field, field->textStyle, field->drawRect, text, param);
    ASSERT_NE(editor->entryWindow, nullptr);
  }
  // Each character goes to the edit window as WM_CHAR, through the field's filter; the unsigned
  // char cast keeps bytes above 127 from turning into negative values.
  void Type(const char* keys) {
    for (const char* k = keys; *k != '\0'; ++k) {
      SendMessageA(editor->entryWindow, WM_CHAR, static_cast<unsigned char>(*k), 1);
    }
  }
  std::string FieldText() {
    char text[64] = "";
    GetWindowTextA(editor->entryWindow, text, sizeof text);
    return text;
  }
  void Key(WPARAM key) { SendMessageA(editor->entryWindow, WM_KEYDOWN, key, 1); }

  SwatchControl* field;
};
}  // namespace

// Doubles take digits, '.', '-' and '+' but not 'e'; integers drop the '.'; booleans and list
// parameters take digits only; undeclared parameters and an unknown kind such as 7 take every
// character.
TEST(WinEntryCharacters, EachKindTakesItsOwnCharacters) {
  const struct {
    int kind;
    const char* typed;
    const char* kept;
  } cases[] = {
      {kParamDouble, "1a.5-+e", "1.5-+"}, {kParamInt, "1a.5-+", "15-+"},
      {kParamBool, "1x0", "10"},          {kParamEnum, "2.", "2"},
      {kParamUndeclared, "1a.5", "1a.5"}, {7, "x.y", "x.y"},
  };
  for (const auto& c : cases) {
    std::string kept;
    for (const char* k = c.typed; *k != '\0'; ++k) {
      if (EntryAcceptsCharacter(c.kind, static_cast<unsigned char>(*k))) kept += *k;
    }
    EXPECT_EQ(kept, c.kept) << c.kind;
  }
}

TEST_F(WinEntryField, TypingIsFilteredByTheParameterKindAndLimited) {
  ASSERT_NE(Open(), nullptr);
  Begin(plugin.ParamAt(1));
  // A new field takes the keyboard focus at once and enters the focused state.
  EXPECT_EQ(editor->entryState, IGraphicsWin::EntryFocused);
  EXPECT_EQ(GetFocus(), editor->entryWindow);
  Type("1a.5");
  EXPECT_EQ(FieldText(), "1.5");
  Type("\b");  // backspace always works
  EXPECT_EQ(FieldText(), "1.");
  Type("234567890");
  EXPECT_EQ(FieldText(), "1.23456");  // seven characters at most
  Key(VK_ESCAPE);
  // Escape only marks the entry cancelled; the tick closes the window.
  Tick();
  EXPECT_EQ(editor->entryWindow, nullptr);

  plugin.ParamAt(2)->kind = kParamInt;
  Begin(plugin.ParamAt(2));
  // The integer field drops the '.', and the '\r' does not end up in the text either.
  Type("1.5\r");
  EXPECT_EQ(FieldText(), "15");
  Key(VK_ESCAPE);
  Tick();

  Begin(nullptr);  // a text of the control's own: everything goes in
  Type("a.b-Z");
  EXPECT_EQ(FieldText(), "a.b-Z");
}

TEST_F(WinEntryField, EnterCommitsTheNegatedNumberOnTheNextTick) {
  ASSERT_NE(Open(), nullptr);
  Begin(plugin.ParamAt(1), "50");
  EXPECT_EQ(editor->entryControl, field);
  // The initial "50" is selected when the field opens, so typing replaces it.
  Type("-12.5");  // replaces the selected initial text
  Key(VK_RETURN);
  EXPECT_EQ(editor->entryState, IGraphicsWin::EntryCommit);
  EXPECT_NE(editor->entryWindow, nullptr);  // the timer finishes it
  Tick();
  EXPECT_EQ(editor->entryWindow, nullptr);
  EXPECT_EQ(editor->entryState, IGraphicsWin::EntryIdle);
  EXPECT_DOUBLE_EQ(plugin.ParamAt(1)->value, 12.5);
  // The control receives the normalized value of 12.5 on its 0 to 100 range, so 0.125.
  EXPECT_DOUBLE_EQ(field->value, plugin.ParamAt(1)->NormalizedOf(12.5));
}

TEST_F(WinEntryField, TextsOfListParametersAndOfControlsCommit) {
  IParameter* mode = plugin.ParamAt(3);
  mode->DeclareDouble("mode", 0, 0, 2, 1, "");
  mode->kind = kParamEnum;
  mode->AddDisplayText(0, "Soft");
  mode->AddDisplayText(2, "Fold");
  field->paramIndex = 3;
  ASSERT_NE(Open(), nullptr);
  // A list parameter's text is matched against its display texts: "Fold" gives its value 2.
  Begin(mode, "Fold");
  Key(VK_RETURN);
  Tick();
  EXPECT_EQ(mode->value, 2.0);

  Begin(mode, "Loud");  // no such text: the lowest value
  Key(VK_RETURN);
  Tick();
  EXPECT_EQ(mode->value, 0.0);

  // With no parameter the text goes to the control itself, recorded in its entries.
  Begin(nullptr, "name");
  Key(VK_RETURN);
  Tick();
  EXPECT_EQ(field->entries, std::vector<std::string>{"name"});
}

TEST_F(WinEntryField, LosingTheFocusCommits) {
  ASSERT_NE(Open(), nullptr);
  Begin(plugin.ParamAt(1), "-30");
  SetFocus(frame.hwnd);
  EXPECT_EQ(editor->entryState, IGraphicsWin::EntryCommit);
  Tick();
  EXPECT_EQ(editor->entryWindow, nullptr);
  // Losing the focus commits like Enter: "-30" shown negated gives 30.
  EXPECT_DOUBLE_EQ(plugin.ParamAt(1)->value, 30.0);
}

TEST_F(WinEntryField, EscapeAndClicksInTheEditorCancel) {
  ASSERT_NE(Open(), nullptr);
  const double before = plugin.ParamAt(1)->value;
  const struct {
    UINT message;  // 0: Escape in the field
  } cases[] = {{0}, {WM_LBUTTONDOWN}, {WM_RBUTTONDOWN}};
  for (const auto& c : cases) {
    Begin(plugin.ParamAt(1), "-77");
    if (c.message == 0) {
      Key(VK_ESCAPE);
    } else {
      // The point 300, 80 lies outside the field, so the press lands in the editor.
      Send(c.message, 0, At(300, 80));
    }
    EXPECT_EQ(editor->entryState, IGraphicsWin::EntryCancel) << c.message;
    Tick();
    EXPECT_EQ(editor->entryWindow, nullptr) << c.message;
  }
  EXPECT_EQ(plugin.ParamAt(1)->value, before);
  // No parameter changed and the backdrop saw no press.
  EXPECT_EQ(backdrop->downs, 0);  // the clicks ended the entry instead of reaching a control
}

TEST_F(WinEntryField, WithoutTheFocusAClickCommitsAndTheWheelCancels) {
  ASSERT_NE(Open(), nullptr);
  Begin(plugin.ParamAt(1), "-40");
  // Forcing the idle state imitates a field that never received the focus; in that state the wheel
  // cancels and a press commits, and neither reaches the backdrop.
  editor->entryState = IGraphicsWin::EntryIdle;  // as when the focus never arrived
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(editor->entryState, IGraphicsWin::EntryCancel);
  Tick();
  EXPECT_EQ(editor->entryWindow, nullptr);
  EXPECT_TRUE(backdrop->wheelSteps.empty());

  Begin(plugin.ParamAt(1), "-40");
  editor->entryState = IGraphicsWin::EntryIdle;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(300, 80));
  EXPECT_EQ(editor->entryState, IGraphicsWin::EntryCommit);
  Tick();
  EXPECT_DOUBLE_EQ(plugin.ParamAt(1)->value, 40.0);
  EXPECT_EQ(backdrop->downs, 0);
}

TEST_F(WinEntryField, OneFieldAtATimeAndAbortCloses) {
  ASSERT_NE(Open(), nullptr);
  Begin(plugin.ParamAt(1), "1");
  HWND first = editor->entryWindow;
  // A second request while a field is open is ignored: the same window and control stay.
  editor->BeginTextEntry(backdrop, backdrop->textStyle, IBounds{0, 0, 40, 20}, "2", nullptr);
  EXPECT_EQ(editor->entryWindow, first);
  EXPECT_EQ(editor->entryControl, field);
  // Abort only marks the entry; the tick destroys the field's window.
  editor->AbortTextEntry();
  Tick();
  EXPECT_EQ(editor->entryWindow, nullptr);
  EXPECT_FALSE(IsWindow(first));
}

TEST_F(WinEntryField, TheFieldSitsOverItsAreaAndSurvivesRepaints) {
  ASSERT_NE(Open(), nullptr);
  Begin(plugin.ParamAt(1), "5");
  RECT place{};
  GetWindowRect(editor->entryWindow, &place);
  MapWindowPoints(HWND_DESKTOP, editor->window, reinterpret_cast<POINT*>(&place), 2);
  EXPECT_EQ(place.left, 100);
  EXPECT_EQ(place.top, 20);
  // The field is placed at its area's top-left corner and made one pixel larger than the 60 by 20
  // area each way, so 61 by 21.
  EXPECT_EQ(place.right - place.left, 61);  // one pixel more than the area each way
  EXPECT_EQ(place.bottom - place.top, 21);
  char className[16] = "";
  GetClassNameA(editor->entryWindow, className, sizeof className);
  EXPECT_STREQ(className, "Edit");

  // A field that has given its focus away, while a control changes: the
  // tick repaints around it and notes the repaint.
  SetFocus(frame.hwnd);
  // A dirty backdrop with an unfocused, idle field: the first tick repaints around the field and
  // records that as the repainted state, and the second tick returns to idle with the field still
  // open.
  editor->entryState = IGraphicsWin::EntryIdle;
  backdrop->MarkDirty(false);
  editor->presented.clear();
  Tick();
  EXPECT_EQ(editor->entryState, IGraphicsWin::EntryRepainted);
  EXPECT_FALSE(editor->presented.empty());
  Tick();
  EXPECT_EQ(editor->entryState, IGraphicsWin::EntryIdle);
  EXPECT_NE(editor->entryWindow, nullptr);
}

TEST_F(WinEntryField, ClosingTheEditorOrResizingClosesTheField) {
  ASSERT_NE(Open(), nullptr);
  Begin(plugin.ParamAt(1), "5");
  HWND entry = editor->entryWindow;
  // Closing the editor takes the field's window with it.
  editor->CloseEditorWindow();
  EXPECT_EQ(editor->entryWindow, nullptr);
  EXPECT_FALSE(IsWindow(entry));
  ASSERT_NE(editor->OpenEditorWindow(frame.hwnd), nullptr);
  Begin(plugin.ParamAt(1), "5");  // a new field opens in the new window
  // A resize closes the open field and forgets its control as well.
  editor->ChangeSize(300, 100);
  EXPECT_EQ(editor->entryWindow, nullptr);
  EXPECT_EQ(editor->entryControl, nullptr);
}
