#pragma once
#include <string>

namespace eng {
class World;
}

// What the browser test reads from the running game through the page (the live values, not the
// stored ones): the progress the game holds and where a button is on the canvas.
namespace PageProbe {

// {"level": N, "money": N, "upgrades": [earning, stack, attack, defence]}; {} before a level scene.
std::string progress(eng::World& world);

// [{"name": N, "x": fx, "y": fy, "rect": [x0, y0, x1, y1]}, ...]: every button a touch could press
// now, its centre and bounds as fractions of the game's screen from the top-left corner.
std::string buttons(eng::World& world);

// {"left", "right", "top", "bottom": reference pixels, "screen": [w, h]}: the insets the screen UI keeps clear.
std::string insets(eng::World& world);

}  // namespace PageProbe
