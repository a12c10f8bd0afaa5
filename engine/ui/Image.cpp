/*
 * Derives the drawn colour and fill from the authored fields without changing them, so a fade can
 * run past the shown range and come back.
 */
#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/ShownColor.h"

namespace eng {

void Image::Describe(TypeBuilder<Image>& b) {
    b.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillAmount", &Image::fillAmount)
        .field("raycastTarget", &Image::raycastTarget);
}
ENG_REGISTER_COMPONENT(Image);

glm::vec4 Image::shownColor() const { return shownColorOf(color); }

float Image::shownFill() const { return shownUnit(fillAmount); }

}  // namespace eng
