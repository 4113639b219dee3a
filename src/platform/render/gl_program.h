#pragma once
// A linked GL shader program. Sources are written once in the common subset of GLSL 3.30 and
// GLSL ES 3.00; the right version line is put in front for the context in use.

#include <string>

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with the compiler's message in `error`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Release();
    void Use() const;
    /// Location of a uniform (-1 when the compiler dropped it).
    int Uniform(const char* name) const;
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
};
