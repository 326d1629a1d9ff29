// The --help text. It is the short form of the manual page (molvex.1); the
// two are written for each other, so a change to the options or to the
// script lines goes into both.
#include "shell/help.h"

namespace molvex {

// Returns a view of a raw string literal, which has static storage duration, so the view stays
// valid for the whole run and nothing is allocated or built at the call. Nothing is read from the
// machine or the options: the ranges it names (scale 1 to 8, menu 0 to 10, panel 0 to 14, the 640
// x 480 screen, the 4 MiB script limit) and the exit codes 0, 1 and 2 are written by hand. A
// change to any of these in the code that parses or runs them must be copied into this text.
std::string_view help_text() {
    // The raw literal keeps the double quotes (as in "type" and "my part.stl") and the line breaks
    // exactly as typed, with no escapes. The text begins with "usage:" right after the opening
    // parenthesis and ends with the line break before the closing one, so the printed help ends in
    // a newline. Each option's explanation is aligned to a fixed column, and its continuation
    // lines are indented to match, so an edit must keep the spacing by hand.
    return R"(usage: molvex [--scale N] [--fullscreen] [--script FILE] [--headless] [--screenshot FILE] [--help] [--version] [SCENE.CAD | MODEL]
       molvex --render PICTURE.png [--size WxH] [--antialias T] [--bands N]
              [--hosts FILE | --slurm [--partition P]] [--jobs N] SCENE.CAD

A mouse-driven 3D modeller for raytracers: builds scenes of solids and lights
and exports them for rendering. Without options it opens its window.
SCENE.CAD, when given, is opened at start as File/Open opens it, and its
folder becomes the current folder (the names in its records, and the files
the session writes, are taken there); a scene that cannot be opened ends the
program with code 2. MODEL, a model the import reads (such as part.stl) or a
triangle file, starts a new scene in its folder and comes into it as a drop
on the window brings it; one that is missing, a folder or a triangle file
without triangles ends the program with code 2.

Options:
  --scale N          window scale, a whole number from 1 to 8 (without it:
                     the largest that fits the desktop, at most 3)
  --fullscreen       start in full screen, the picture scaled to fill the
                     screen, its pixels kept crisp, and centred
  --script FILE      take mouse and keyboard input from FILE (a file or a
                     named pipe, at most 4 MiB) instead of the devices; -
                     reads standard input
  --headless         no window, draw into memory only; needs --script
  --screenshot FILE  when the script ends, write the screen to FILE as a
                     640 x 480 PNG
  --help             print this help and exit (-h too)
  --version          print the version and exit

Rendering without a window (the second form): SCENE.CAD is exported as
File/Export writes it, with the camera of the scene as it opens, and
rendered by POV-Ray into PICTURE.png, its rows cut into bands that run at
once, on this machine's cores through GNU parallel unless told otherwise:
  --render PICTURE.png  the picture to write, whole or not at all
  --size WxH         the picture's size (default: the drawing area's size)
  --antialias T      antialiasing threshold from 0 to 3, or off (default 0.3)
  --bands N          the number of bands (default: 3 for each job slot, at
                     most one for each 32 rows)
  --jobs N           bands at once on each machine (default: one for each
                     core)
  --hosts FILE       run the bands on the hosts of FILE, a GNU parallel ssh
                     login file (lines such as 4/user@host)
  --slurm            run the bands as a Slurm job array; the picture's
                     folder must be one that every node sees
  --partition P      the Slurm partition to submit to
Progress goes to standard error. Exit code 0 when the picture is whole, 1
when the render failed, 2 for a wrong command line; Ctrl-C ends every band.

Script lines (one event a line; blank lines and lines starting with # are
skipped; X Y are screen pixels from the top left of the 640 x 480 screen):
  move X Y           move the pointer
  click X Y          move, then press the left button
  rclick X Y         move, then press the right button
  bclick X Y         move, then press both buttons together
  wheel X Y N        move, then turn the wheel N notches (positive: away
                     from you, zooming in)
  mdrag X1 Y1 X2 Y2  press the middle button at X1 Y1, move to X2 Y2, let go
  menu M [I]         click menu title M (0 to 10), then item I of its menu
  panel I            click side-panel button I (0 to 14)
  type TEXT          type TEXT, everything after the blank after "type"
  key NAME           one key: enter, backspace, escape, tab, delete, insert,
                     home, end, pgup, pgdn, left, right, up, down, f1 to f10,
                     ctrl+z, ctrl+y, ctrl+shift+z, ctrl+r, shift+home
  answer [TEXT]      type TEXT, then enter
  screenshot FILE    write the screen as it is now to FILE as a PNG
  drop FILE...       drop the files on the window at once, each name a word;
                     a name with blanks between double quotes: "my part.stl"
A "key f5" renders the preview with POV-Ray and writes it as preview.png in
the current folder.

Keys in the window (and in scripts) where no prompt waits for text:
  Ctrl+N New, Ctrl+O Open, Ctrl+S Save, Ctrl+Shift+S Save As, Ctrl+E Export,
  Ctrl+Q Exit (as the File menu runs them), Ctrl+R the scenes opened or
  saved last (the one pressed opens as Open opens it), Ctrl+Z undo, Ctrl+Y or
  Ctrl+Shift+Z redo, F5 preview, F11 full screen and back, Home fits the
  scene in the view (as a click on the view's name in the status line does),
  Shift+Home the current object. Other keys there are dropped. Over the
  drawing area the wheel zooms about the pointer and a drag with the middle
  button pans. Escape closes a menu and, in a prompt or a dialog, cancels the
  command as if it had not been started.

Files dropped on the window: a scene opens as File/Open opens it (the first
one; its folder becomes the current folder), models and triangle files come
into the scene as Object/RAW brings them; anything else rings the bell.

Exit codes:
  0  after File/Exit, a closed window, or the end of the script
  1  a fatal start-up failure (no window could be opened)
  2  a wrong command line or script, or a scene or model that cannot be
     opened

The manual page has the whole story: man molvex
)";
}

}  // namespace molvex
