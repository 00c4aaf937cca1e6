#pragma once
// The GLSL ES 3.00 programs the renderer draws with.
#include <string>
#include <string_view>

#include <GLES3/gl3.h>

#include "platform/render/frame.hpp"

namespace qx::gfx {

struct ShaderSource {
    std::string vertex;
    std::string fragment;
};

// Vertex inputs of every mesh program; instance attributes advance once per instance.
enum MeshAttribute : GLuint {
    attr_position = 0,
    attr_normal = 1,
    attr_model = 2,         // mat4: 2..5
    attr_normal_matrix = 6, // mat3: 6..8
    attr_color = 9,
};
// Billboard and UI programs: a unit quad corner plus per-instance data.
enum QuadAttribute : GLuint {
    attr_corner = 0,
    attr_quad_a = 1,  // billboard: position and size; UI: rect in pixels
    attr_quad_b = 2,  // colour
    attr_quad_c = 3,  // UI: uv rect
    attr_quad_d = 4,  // UI: corner radius
};

ShaderSource mesh_shader_source(Shader shader);
ShaderSource sky_shader_source();
ShaderSource billboard_shader_source();
ShaderSource ui_shader_source();

// Compiles and links; throws std::runtime_error naming the program, the stage and GL's log.
GLuint build_program(std::string_view name, const ShaderSource& source);

}  // namespace qx::gfx
