#pragma once
// What the renderer draws for an object: a mesh by name with a material, and the lights.
#include <string>
#include <string_view>

#include "platform/reflection.hpp"
#include "platform/render/material.hpp"

namespace qx {

// A mesh: one of the built-in solids ("box", "cylinder", "sphere", "cone", "torus", "plane",
// "disc") or a mesh asset, a file in assets/meshes/ named NAME.json or NAME.obj.
struct MeshName {
    std::string name = "box";
    bool builtin() const;
    bool operator==(const MeshName&) const = default;
};

template <>
struct FieldCodec<MeshName> : PlainCodec<MeshName> {
    static std::string type_name() { return "mesh"; }
    static Json to_json(const MeshName& m) { return m.name; }
    static bool from_json(MeshName& m, const Json& j, LoadContext& ctx, std::string& error);
};

class MeshRenderer final : public Component {
public:
    MeshName mesh;
    bool cast_shadow = false;  // a blob shadow on the ground below

    // This renderer's own material: the first call copies the shared one (or a default white
    // one), so changes show on this renderer alone.
    Material& material();
    // The material as assigned, perhaps shared with other renderers; null draws the default.
    const MaterialRef& shared_material() const { return material_; }
    void set_shared_material(MaterialRef m) {
        material_ = std::move(m);
        own_ = false;
    }
    // Gives the renderer m as its own material (a copy the caller made, say).
    void set_material(MaterialRef m) {
        material_ = std::move(m);
        own_ = true;
    }
    bool has_own_material() const { return own_; }

    static void describe(Schema<MeshRenderer>& s);

private:
    MaterialRef material_;
    bool own_ = false;  // not a field: a copy of this object starts by sharing
};

// A directional light shining along its object's forward axis.
class Light final : public Component {
public:
    glm::vec4 color{1.0f};
    float intensity = 1;

    glm::vec3 direction() const { return transform().forward(); }
    static void describe(Schema<Light>& s);
};

}  // namespace qx
