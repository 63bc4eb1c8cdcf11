/*
 * Compiles and links a GL program from two sources without a version line, and owns its handle.
 * Build passes each source through Compile, which adds the header for the running context, then
 * swaps the linked result in. On failure it logs the driver's message and keeps the previous
 * program. A GL context must be current for all of it, the destructor of a built program included.
 */
#include "engine/render/internal/ShaderProgram.h"

#include <cstring>
#include <string>

#include "engine/log/Log.h"

namespace engine::render {
namespace {

std::string Versioned(std::string_view source) {
  // GLSL wants the version line first, and ES has no default float precision in fragment shaders.
  // Line numbers in compile messages include this header: one line on core, two on ES.
  std::string text = ShaderProgram::ContextIsEs() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  text += source;
  return text;
}

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the terminating null. For 0 or 1 a single null remains, which the
  // trim below removes.
  std::string text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  for (char& c : text)
    if (c == '\n') c = ' ';
  while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
  return text;
}

GLuint Compile(std::string_view name, GLenum stage, std::string_view source) {
  std::string text = Versioned(source);
  const char* pointer = text.c_str();
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &pointer, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    log::Error("render: {} {} shader does not compile: {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
               InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (m_program) glDeleteProgram(m_program);
}

bool ShaderProgram::ContextIsEs() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::strstr(version, "OpenGL ES") != nullptr;
}

bool ShaderProgram::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
  GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
  // Skipped when the vertex shader failed, so a zero here covers both failures.
  GLuint fragment = vertex ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion and go when the program does.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    log::Error("render: {} shaders do not link: {}", name, InfoLog(program, true));
    glDeleteProgram(program);
    return false;
  }
  if (m_program) glDeleteProgram(m_program);
  m_program = program;
  return true;
}

void ShaderProgram::Use() const { glUseProgram(m_program); }

// A name the linked program does not use gives -1, which glUniform calls ignore.
GLint ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(m_program, name); }

}  // namespace engine::render
