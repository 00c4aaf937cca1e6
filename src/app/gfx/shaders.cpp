/*
 * Holds the GLSL ES 3.00 sources and turns them into linked GL programs. Mesh shaders share one
 * vertex stage and one fragment prelude and differ only in the main function appended to it; sky,
 * billboard and UI have their own complete pairs. A caller fetches a source pair and passes it to
 * build_program, which needs a current context and throws with the driver's log when a stage or
 * the link fails. Attribute locations and uniform names written in the sources must agree with
 * those the renderer sets.
 */
#include "app/gfx/shaders.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace qx::gfx {

namespace {

// Matrices take one location per column, so the model fills 2 to 5, the normal matrix 6 to 8, and
// the colour comes at 9. The position is also passed on untransformed, for effects measured in the
// mesh's own space.
const char* const mesh_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 i_model;
layout(location = 6) in mat3 i_normal_matrix;
layout(location = 9) in vec4 i_color;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_local;
out vec4 v_color;
void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = i_normal_matrix * a_normal;
    v_local = a_position;
    v_color = i_color;
    gl_Position = u_view_proj * world;
}
)";

// Goes in front of every mesh body, so it starts with the version line, which must come first in a
// shader. It declares all lighting inputs even for bodies that use none of them.
const char* const mesh_fragment_prelude = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec4 v_color;
uniform vec3 u_camera_pos;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
out vec4 o_color;
)";

// Three flat bands whose edges are smoothed over one pixel, plus a soft rim that lifts
// silhouettes off the background.
const char* const toon_body = R"(
void main() {
    vec3 n = normalize(v_normal);
    vec3 to_eye = normalize(u_camera_pos - v_world);
    float ndl = dot(n, u_sun_dir);
    float w = max(fwidth(ndl), 1e-3);
    float band = 0.5 * smoothstep(-w, w, ndl) + 0.5 * smoothstep(0.45 - w, 0.45 + w, ndl);
    float rim = smoothstep(0.55, 0.9, 1.0 - max(dot(n, to_eye), 0.0)) * 0.22;
    vec3 light = u_ambient + u_sun_color * band;
    o_color = vec4(v_color.rgb * light + vec3(rim), 1.0);
}
)";

// Smooth diffuse light plus a highlight from the half vector between sun and eye. The highlight is
// added in the sun's colour, not tinted by the surface, and the result is opaque whatever the
// instance's alpha.
const char* const standard_body = R"(
void main() {
    vec3 n = normalize(v_normal);
    vec3 to_eye = normalize(u_camera_pos - v_world);
    float diffuse = max(dot(n, u_sun_dir), 0.0);
    float specular = pow(max(dot(n, normalize(u_sun_dir + to_eye)), 0.0), 32.0) * 0.25 * step(0.0, diffuse);
    o_color = vec4(v_color.rgb * (u_ambient + u_sun_color * diffuse) + u_sun_color * specular, 1.0);
}
)";

// Lights the colour by diffuse only and passes the instance's alpha through unmultiplied, which is
// the form the renderer's blend function expects.
const char* const transparent_body = R"(
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, u_sun_dir), 0.0);
    o_color = vec4(v_color.rgb * (u_ambient + u_sun_color * diffuse), v_color.a);
}
)";

// Keeps the instance's alpha as well as its colour.
const char* const unlit_body = R"(
void main() { o_color = v_color; }
)";

// Darkest in the middle, gone at the disc's rim.
const char* const blob_shadow_body = R"(
void main() {
    float fade = 1.0 - smoothstep(0.15, 0.5, length(v_local.xz));
    o_color = vec4(v_color.rgb, v_color.a * fade);
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one triangle
// that covers the whole screen without a diagonal seam.
const char* const sky_vertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Unprojects the pixel at the near and far planes to get its view ray in world space, so the
// gradient follows the camera's tilt. A ray with y of 0.3 is an even mix of both colours; at or
// below the horizon only the horizon colour remains.
const char* const sky_fragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_inverse_view_proj;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
    vec4 near_point = u_inverse_view_proj * vec4(v_ndc, -1.0, 1.0);
    vec4 far_point = u_inverse_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 ray = normalize(far_point.xyz / far_point.w - near_point.xyz / near_point.w);
    float t = smoothstep(0.0, 0.6, ray.y);
    o_color = vec4(mix(u_horizon, u_top, t), 1.0);
}
)";

// Corners are centred to run from -0.5 to 0.5, so the size is the full side length: a size of 2
// reaches 1 unit to each side of the position. The camera's axes keep the quad facing the view.
const char* const billboard_vertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_position_size;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_camera_right;
uniform vec3 u_camera_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
    vec2 c = a_corner - 0.5;
    vec3 world = i_position_size.xyz + (u_camera_right * c.x + u_camera_up * c.y) * i_position_size.w;
    v_corner = c;
    v_color = i_color;
    gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

// Full strength out to 0.3 from the centre, half at 0.4 and nothing from 0.5 on, so the quad's
// corners, about 0.71 away, never show.
const char* const billboard_fragment = R"(#version 300 es
precision highp float;
in vec2 v_corner;
in vec4 v_color;
out vec4 o_color;
void main() {
    float fade = 1.0 - smoothstep(0.3, 0.5, length(v_corner));
    o_color = vec4(v_color.rgb, v_color.a * fade);
}
)";

// Takes pixels with the origin at the top left and flips y for clip space: on an 800 by 600
// screen, (400, 150) becomes (0, 0.5). The radius is limited to half the shorter side, so a 100 by
// 40 rectangle asking for 30 gets 20.
const char* const ui_vertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_rect;
layout(location = 2) in vec4 i_color;
layout(location = 3) in vec4 i_uv_rect;
layout(location = 4) in float i_radius;
uniform vec2 u_screen;
out vec2 v_local;
out vec2 v_uv;
out vec4 v_color;
flat out vec2 v_half;
flat out float v_radius;
void main() {
    vec2 px = i_rect.xy + a_corner * i_rect.zw;
    v_half = i_rect.zw * 0.5;
    v_local = (a_corner - 0.5) * i_rect.zw;
    v_uv = i_uv_rect.xy + a_corner * i_uv_rect.zw;
    v_color = i_color;
    v_radius = min(i_radius, min(v_half.x, v_half.y));
    gl_Position = vec4(px.x / u_screen.x * 2.0 - 1.0, 1.0 - px.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Rounded corners from the distance to the rounded rectangle, antialiased over a pixel.
const char* const ui_fragment = R"(#version 300 es
precision highp float;
in vec2 v_local;
in vec2 v_uv;
in vec4 v_color;
flat in vec2 v_half;
flat in float v_radius;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec2 q = abs(v_local) - (v_half - v_radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_radius;
    float coverage = v_radius > 0.0 ? clamp(0.5 - d, 0.0, 1.0) : 1.0;
    vec4 c = v_color * texture(u_texture, v_uv);
    o_color = vec4(c.rgb, c.a * coverage);
}
)";

// The caller owns the returned shader. On failure the shader is deleted here before the exception
// leaves, after its log has been copied out.
GLuint compile(std::string_view program, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte keeps log.data() a valid, terminated string even when the driver
    // reports no log at all.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error("shader " + std::string(program) + ": " +
                             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage does not compile: " +
                             log.data());
}

}  // namespace

// The starting value of body also covers a number outside the enum, which then draws as
// toon_basic.
ShaderSource mesh_shader_source(Shader shader) {
    const char* body = toon_body;
    switch (shader) {
        case Shader::toon_basic: body = toon_body; break;
        case Shader::standard: body = standard_body; break;
        case Shader::transparent_diffuse: body = transparent_body; break;
        case Shader::unlit: body = unlit_body; break;
        case Shader::blob_shadow: body = blob_shadow_body; break;
    }
    return {mesh_vertex, std::string(mesh_fragment_prelude) + body};
}

ShaderSource sky_shader_source() { return {sky_vertex, sky_fragment}; }
ShaderSource billboard_shader_source() { return {billboard_vertex, billboard_fragment}; }
ShaderSource ui_shader_source() { return {ui_vertex, ui_fragment}; }

// Returns a program the caller must delete. The name serves only to label error messages.
GLuint build_program(std::string_view name, const ShaderSource& source) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, source.vertex);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, source.fragment);
    } catch (...) {
        // The vertex shader is held as a bare GL name with no destructor, so it must be released
        // by hand before the error goes on.
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Shaders attached to a program are only marked for deletion here and go away with the
    // program, so this is right whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    glDeleteProgram(program);
    throw std::runtime_error("shader " + std::string(name) + ": does not link: " + log.data());
}

}  // namespace qx::gfx
