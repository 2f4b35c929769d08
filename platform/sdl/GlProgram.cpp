// Shader compilation.
#include "platform/sdl/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace {
// Turns a vertex and a fragment source into one linked GL program and owns its id. Build compiles
// both stages through Compile, where 0 means failure with the log in `error`, then links them; Use
// and Uniform work on the resulting id. A GL context must be current for all of this, the
// destructor included.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zeroed byte keeps the text terminated even when the driver reports no log:
        // length 0 gives a one-byte buffer, an empty string.
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        // Not attached to a program yet, so nothing else would free it.
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetProgramInfoLog(id_, len, nullptr, log.data());
        error = std::string("shader link: ") + log.data();
        glDeleteProgram(id_);
        // Zero keeps the destructor from deleting the same id again.
        id_ = 0;
        return false;
    }
    return true;
}

void GlProgram::Use() const { glUseProgram(id_); }

// Gives -1 when the linked program has no active uniform of that name, which includes one the
// linker dropped as unused.
int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
