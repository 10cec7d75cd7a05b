#pragma once
// `snaprope demo [--assets DIR] [--seconds S]`: a short headless run of the game that a
// person can read. It plays the shipped demo script (assets/demo/demo_script.jsonl: boot to
// Level1, press the start button, drag and release a throw) through `snaprope sim` in a
// fresh save folder, so the player's own progress is never touched, and prints a summary:
// the scenes visited, the events counted by type, script problems, and the final scene,
// level, money and game state. `make play` runs it when there is no display.
//
// Returns the process exit code: 0, or 2 for bad options and a missing script, or what the
// harness returned.
namespace snaprope {
int RunDemo(int argc, char** argv);
}
