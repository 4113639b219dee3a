// The bot in front of a real finger: a touch takes the game over at once, and the bot plays
// again only once the finger has been still for its hand-back time.

#include <gtest/gtest.h>

#include "bot/autoplay.h"
#include "flow/game_manager.h"
#include "support/level_play.h"

namespace {

bool InMenu(LevelPlay& play) {
    World::Scope scope(play.world());
    GameManager* game = GameManager::Instance.get();
    return game && game->state == GameManager::State::MainMenu;
}

TEST(AutoplayTakeover, ARealFingerKeepsTheGameUntilItHasRestedThenTheBotPlaysOn) {
    LevelPlay play(LevelPlay::Options{});
    std::string error;
    ASSERT_TRUE(play.Start(error)) << error;
    InputEventQueue finger;
    Autoplay bot(play.world(), AutoplayConfig{.handBackSeconds = 1}, &finger);
    play.game().input().SetSource(&bot);

    // The finger rests on the screen, away from the start control: the bot does not tap it.
    const Vec2 at{60, 120};
    finger.Push(InputEvent::Down(at));
    play.Frames(120);
    EXPECT_TRUE(bot.humanPlaying());
    EXPECT_TRUE(InMenu(play)) << "the bot keeps off while a finger is down";
    EXPECT_TRUE(play.game().input().state().pointerHeld());
    EXPECT_EQ(play.game().input().state().pointer(), at) << "the game sees the real finger";

    // Lifted, the press is a tap that starts the game; the game stays the finger's for the
    // hand-back time, then the bot walks (its finger holds a joystick).
    finger.Push(InputEvent::Up(at));
    play.Frames(30);
    EXPECT_FALSE(InMenu(play)) << "the finger's tap started the game";
    EXPECT_TRUE(bot.humanPlaying());
    EXPECT_FALSE(play.game().input().state().pointerHeld()) << "the bot keeps off";
    play.Frames(60);
    EXPECT_FALSE(bot.humanPlaying());
    EXPECT_TRUE(play.game().input().state().pointerHeld()) << "the bot plays on";
}

}  // namespace
