// The game's run set-up (launch options, remote values, advertisement results) is shared with the
// simulator: its one definition is compiled into this program too, so a window and a simulator
// run with the same arguments start the same game.
#include "app/sim/GameHooks.cpp"
