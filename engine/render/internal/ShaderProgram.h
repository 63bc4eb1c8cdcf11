#pragma once
// A linked vertex + fragment program. Sources are written once, in the part of GLSL that GLSL 3.30 core
// and GLSL ES 3.00 share; the version line (and ES precision) is put in front for the running context.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/internal/Gl.h"

namespace engine::render {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Logs the compiler's or linker's message with `name` and returns false on failure.
  bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
  void Use() const;
  GLint Uniform(const char* name) const;

  // Whether the current context is OpenGL ES (decides the version line).
  static bool ContextIsEs();

 private:
  GLuint m_program = 0;
};

}  // namespace engine::render
