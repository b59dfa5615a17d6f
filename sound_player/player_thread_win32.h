// What the engine's own callbacks may do to the player's thread, from any
// thread: wake it, so that it looks at the engine (engine_check) at once.
// Never blocks for long, takes no other lock, calls nothing else.
#pragma once

void wake_player_thread();
