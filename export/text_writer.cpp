// The shared text writer of the scene exporters: the buffer and templates
// with fields. The text is DOS text: every line ends with CR LF.
#include "export/text_writer.h"

#include <fcntl.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace molvex {

char* TextWriter::reserve(std::size_t n) {
    if (buffer_.size() - used_ < n) flush();
    return buffer_.data() + used_;
}

void TextWriter::raw(std::string_view s) {
    // An empty text may come without any storage at all.
    if (s.empty()) return;
    if (s.size() > buffer_.size() - used_) {
        flush();
        if (s.size() > buffer_.size()) {
            send(s.data(), s.size());
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, s.data(), s.size());
    used_ += s.size();
}

void TextWriter::text(std::string_view s) {
    for (std::size_t end = s.find('\n'); end != std::string_view::npos; end = s.find('\n')) {
        raw(s.substr(0, end));
        raw("\r\n");
        s.remove_prefix(end + 1);
    }
    raw(s);
}

void TextWriter::put(std::string_view tmpl, std::initializer_list<Field> fields) {
    const Field* field = fields.begin();
    for (std::size_t pos = tmpl.find('%'); pos != std::string_view::npos; pos = tmpl.find('%')) {
        text(tmpl.substr(0, pos));
        tmpl.remove_prefix(std::min(pos + 2, tmpl.size()));
        if (field == fields.end()) continue;
        switch (field->kind) {
        case Field::Kind::number: number(field->number); break;
        case Field::Kind::text: raw(field->text); break;
        case Field::Kind::extended: {
            char buf[64];
            const int n = std::snprintf(buf, sizeof buf, "%Lg", field->extended);
            raw(std::string_view(buf, static_cast<std::size_t>(std::clamp(n, 0, 63))));
            break;
        }
        case Field::Kind::whole: {
            char buf[16];
            raw(std::string_view(buf, std::to_chars(buf, buf + sizeof buf, field->whole).ptr - buf));
            break;
        }
        }
        ++field;
    }
    text(tmpl);
}

void TextWriter::flush() {
    send(buffer_.data(), used_);
    used_ = 0;
}

void TextWriter::send(const char* bytes, std::size_t count) {
    if (count == 0) return;
    std::fwrite(bytes, 1, count, out_);
    // The disk starts on what is written while more is being made, so the
    // sync that ends a large file's writing finds little left to wait for.
    // Not for a stream that is no file, and no harm where it cannot start.
    unstarted_ += count;
    if (unstarted_ >= start_writing_bytes) {
        unstarted_ = 0;
        const int fd = ::fileno(out_);
        if (fd >= 0 && std::fflush(out_) == 0) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
}

}  // namespace molvex
