/*
 * Describes the shared text fields, clamps colours for drawing, and converts alignments to and
 * from scene JSON. Both alignment codecs read through readChoice, which yields an index that is
 * cast straight to the enum; writing uses the enum value as an index into the same name table.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/ShownColor.h"

namespace eng {

ENG_REGISTER_COMPONENT(Text);

void Text::Describe(TypeBuilder<Text>& b) { describeTextFields(b); }

glm::vec4 Text::shownColor() const { return shownColorOf(color); }

float Text::shownAlpha() const { return shownUnit(color.w); }

namespace {

// The order must match the enum values, since the index is the value.
const char* const kHorizontalNames[] = {"left", "center", "right"};
const char* const kVerticalNames[] = {"top", "middle", "bottom"};

// Reads one of three names (or its index) into 0..2; -1 when it is neither.
int readChoice(const nlohmann::json& j, const char* const names[3]) {
    for (int i = 0; i < 3; ++i) {
        // For the horizontal names, "center" and 1 both give 1, while 3 and 1.0 give -1.
        if (j == names[i] || (j.is_number_integer() && j.get<int>() == i)) return i;
    }
    return -1;
}

}  // namespace

bool FieldCodec<TextAlignH>::read(const nlohmann::json& j, TextAlignH& out, LoadContext&, std::string& err) {
    int i = readChoice(j, kHorizontalNames);
    // On failure only err is set; out keeps its earlier value.
    if (i < 0) return err = "expected \"left\", \"center\" or \"right\"", false;
    out = static_cast<TextAlignH>(i);
    return true;
}

nlohmann::json FieldCodec<TextAlignH>::write(const TextAlignH& v) { return kHorizontalNames[static_cast<int>(v)]; }

bool FieldCodec<TextAlignV>::read(const nlohmann::json& j, TextAlignV& out, LoadContext&, std::string& err) {
    int i = readChoice(j, kVerticalNames);
    if (i < 0) return err = "expected \"top\", \"middle\" or \"bottom\"", false;
    out = static_cast<TextAlignV>(i);
    return true;
}

nlohmann::json FieldCodec<TextAlignV>::write(const TextAlignV& v) { return kVerticalNames[static_cast<int>(v)]; }

}  // namespace eng
