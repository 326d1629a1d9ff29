// What the scene writers share: a buffered writer of DOS text with fields
// put into templates, its numbers in the "%g" text of numbers/format_g.h.
// Their files reach the disk through the system's one file writer
// (platform/files/writing.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "numbers/format_g.h"
#include "platform/files/writing.h"

namespace molvex {

// One field of a template: "%g" takes a number, "%s" a text, "%d" a whole
// number. An extended-precision number keeps its precision up to its
// conversion, so it is rounded to six digits only once.
struct Field {
    enum class Kind { number, extended, text, whole };
    Field(double v) : kind(Kind::number), number(v) {}
    Field(long double v) : kind(Kind::extended), extended(v) {}
    Field(std::string_view t) : kind(Kind::text), text(t) {}
    Field(int v) : kind(Kind::whole), whole(v) {}

    Kind kind;
    double number = 0;
    long double extended = 0;
    std::string_view text;
    int whole = 0;
};

// All output goes through one buffer that reaches the file in large blocks:
// a mesh of a million triangles makes nine million numbers, and the cost of
// a stdio call per piece would dominate the export. The buffer is flushed
// when the writer ends. Every 8 MB, the disk is asked to start writing what
// it has been given.
class TextWriter {
public:
    explicit TextWriter(std::FILE* out) : out_(out) {}
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    ~TextWriter() { flush(); }

    // Makes room for n characters after the cursor; commit moves the cursor
    // to the end of what was written there.
    char* reserve(std::size_t n);
    void commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    // Copies text as it is; no line-end translation.
    void raw(std::string_view s);
    // Template text: every "\n" ends a DOS line.
    void text(std::string_view s);
    void number(double v) { commit(format_number_g(v, reserve(number_chars))); }
    // Writes a template as DOS text, putting the fields in for its "%g", "%s"
    // and "%d" in order; texts such as texture names go in exactly as given.
    // A template holds no other "%".
    void put(std::string_view tmpl, std::initializer_list<Field> fields = {});

    void flush();

private:
    // Bytes written between requests to the disk to start writing them.
    static constexpr std::size_t start_writing_bytes = std::size_t{8} << 20;
    void send(const char* bytes, std::size_t count);

    std::FILE* out_;
    std::size_t used_ = 0;
    std::size_t unstarted_ = 0;
    std::array<char, 1 << 16> buffer_;
};

}  // namespace molvex
