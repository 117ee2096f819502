// The window's keys reach the stage as a desktop player presses them: Tab and Shift+Tab walk the
// input fields, Ctrl+A selects all, letters keep their code whatever the shift.
#include "platform/backend/Keys.h"

#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "tests/support/Harness.h"

namespace {

using namespace platform::display;
using platform::backend::keyCodeOf;
using platform::backend::modifiersOf;

TEST(WindowKeys, TabShiftTabAndCtrlAReachTheFieldsAsAPlayerPressesThem) {
  testsupport::ManualLoop loop;
  auto stage = Stage::create(loop.runtime);
  std::vector<std::shared_ptr<TextField>> fields;
  for (const char* name : {"account", "password"}) {
    auto f = TextField::create(name);
    f->setType(TextFieldType::Input);
    f->setText(name);
    stage->addChild(f);
    fields.push_back(f);
  }
  auto press = [&](SDL_Keycode k, Uint16 mod) { stage->keyDown(keyCodeOf(k), 0, modifiersOf(mod)); };
  press(SDLK_TAB, KMOD_NONE);
  EXPECT_EQ(stage->focus(), fields[0]);
  press(SDLK_TAB, KMOD_NONE);
  EXPECT_EQ(stage->focus(), fields[1]);
  press(SDLK_TAB, KMOD_RSHIFT);
  EXPECT_EQ(stage->focus(), fields[0]) << "either Shift goes back";
  press(SDLK_END, KMOD_NONE);
  press(SDLK_a, KMOD_NUM);  // Num Lock is no Ctrl: only a key
  EXPECT_EQ(fields[0]->selectionEndIndex() - fields[0]->selectionBeginIndex(), 0);
  press(SDLK_a, KMOD_LCTRL | KMOD_CAPS);
  EXPECT_EQ(fields[0]->selectionEndIndex() - fields[0]->selectionBeginIndex(), 7);
  press(SDLK_BACKSPACE, KMOD_NONE);
  EXPECT_EQ(fields[0]->text(), "");
}

TEST(WindowKeys, KeysWithoutAStageCodeAreNotPassedOn) {
  struct Case {
    SDL_Keycode key;
    std::uint32_t code;
  };
  const Case cases[] = {
      {SDLK_a, 'A'}, {SDLK_z, 'Z'}, {SDLK_1, '1'}, {SDLK_RETURN, Keyboard::ENTER}, {SDLK_KP_ENTER, Keyboard::ENTER},
      {SDLK_TAB, Keyboard::TAB}, {SDLK_DELETE, Keyboard::DELETE}, {SDLK_F5, 0}, {SDLK_LSHIFT, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(keyCodeOf(c.key), c.code) << SDL_GetKeyName(c.key);
}

}  // namespace
