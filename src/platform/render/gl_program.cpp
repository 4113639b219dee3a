/*
 * Compiles a vertex and a fragment shader, links them and owns the resulting program id. Every
 * call here needs the GL context to be current, the destructor included when a program is held. An
 * id of 0 means that nothing is built.
 */
#include "platform/render/gl_program.h"

#include <epoxy/gl.h>

#include <vector>

namespace {
// GLSL ES gives fragment shaders no default float precision, hence the extra line.
const char* VersionLine() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    // The version directive must come before any other code, so it goes in as the first of two
    // joined strings.
    const char* parts[2] = {VersionLine(), src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
}

bool GlProgram::Build(const char* name, const char* vs, const char* fs, std::string& error) {
    // The old program goes first, so a failed build leaves none, and uniform locations must be
    // looked up again after each build.
    Release();
    std::string e;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, e);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, e) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        error = std::string(name) + ": " + e;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string(name) + ": link: " + log;
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    return true;
}

void GlProgram::Use() const { glUseProgram(id_); }
int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
