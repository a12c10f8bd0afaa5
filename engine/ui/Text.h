#pragma once
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"

namespace eng {

enum class TextAlignH { Left = 0, Center = 1, Right = 2 };
enum class TextAlignV { Top = 0, Middle = 1, Bottom = 2 };

// A line (or lines) of UTF-8 text. On its own it is a screen text laid out in the entity's
// RectTransform on a canvas; WorldText is the variant placed in 3D at its entity.
class Text : public Component {
public:
    static void Describe(TypeBuilder<Text>& b);

    std::string text;       // UTF-8
    float fontSize = 36.0f;  // canvas units for screen text, world units for WorldText
    glm::vec4 color{1.0f};  // r, g, b, a; alpha may be set above 1 (it shows as 1)
    TextAlignH horizontalAlignment = TextAlignH::Center;
    TextAlignV verticalAlignment = TextAlignV::Middle;

    float alpha() const { return color.w; }
    void setAlpha(float a) { color.w = a; }
    // What is drawn: every channel clamped to 0..1 (a fade to 20 or 255 shows as opaque).
    glm::vec4 shownColor() const;
    float shownAlpha() const;
    void setAlignment(TextAlignH h, TextAlignV v) {
        horizontalAlignment = h;
        verticalAlignment = v;
    }

protected:
    // The fields every text kind shares (WorldText adds its own).
    template <class T>
    static void describeTextFields(TypeBuilder<T>& b) {
        b.template field<std::string>("text", &T::text)
            .template field<float>("fontSize", &T::fontSize)
            .template field<glm::vec4>("color", &T::color)
            .template field<TextAlignH>("horizontalAlignment", &T::horizontalAlignment)
            .template field<TextAlignV>("verticalAlignment", &T::verticalAlignment);
    }
};

// Scenes write alignments as "left" / "center" / "right" and "top" / "middle" / "bottom"
// (or their numbers 0..2).
template <>
struct FieldCodec<TextAlignH> {
    static bool read(const nlohmann::json& j, TextAlignH& out, LoadContext&, std::string& err);
    static nlohmann::json write(const TextAlignH& v);
};
template <>
struct FieldCodec<TextAlignV> {
    static bool read(const nlohmann::json& j, TextAlignV& out, LoadContext&, std::string& err);
    static nlohmann::json write(const TextAlignV& v);
};

}  // namespace eng
