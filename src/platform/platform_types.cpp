#include "platform/camera.hpp"
#include "platform/reflection.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"

namespace qx {

// Every engine component type, one line each.
void register_platform_types(Registry& r) {
    r.add<Transform>("Transform");
    r.add<Camera>("Camera");
    r.add<RectTransform>("RectTransform");
    r.add<Canvas>("Canvas");
    r.add<Graphic>("Graphic");
    r.add<Image, Graphic>("Image");
    r.add<Text, Graphic>("Text");
    r.add<Selectable>("Selectable");
    r.add<Button, Selectable>("Button");
    r.add<Slider, Selectable>("Slider");
    r.add<InputField, Selectable>("InputField");
    r.add<ScrollRect>("ScrollRect");
}

}  // namespace qx
