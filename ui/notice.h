// A notice of a line (two for a long text) in the text prompt's box: light
// grey inside a white frame, black text in the prompt's lettering. It saves
// the screen under itself in the toolkit's save-under block and puts it
// back when it goes.
// Whole-screen pixels.
#pragma once

#include <optional>
#include <string_view>

#include "platform/devices.h"

namespace molvex {

struct Services;

// Shows the text for the life of the scope. A text too long for the
// screen goes on two lines, broken at a blank; what is still too long is
// cut at the box's edge.
class NoticeBox {
public:
    NoticeBox(Services& io, std::string_view text);
    ~NoticeBox();
    NoticeBox(const NoticeBox&) = delete;
    NoticeBox& operator=(const NoticeBox&) = delete;

private:
    Services& io_;
    int left_ = 0, top_ = 0;
};

// Shows the text until the next press of a mouse button or the next key,
// which it takes, then puts the screen back. Returns the key when a key
// ended it, for a notice that names a key to act on it too.
std::optional<KeyStroke> show_notice(Services& io, std::string_view text);

// A command refused for a reason the user should read: the bell, then the
// reason as a notice.
void refuse_with_notice(Services& io, std::string_view why);

}  // namespace molvex
