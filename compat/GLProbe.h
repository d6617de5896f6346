#pragma once
// Whether an OpenGL context can be made on the display at all, asked before
// anything is shown (the question, the show's window): a missing or broken
// driver is then one line at once, not a failure after the watcher answered,
// nor the X library's own multi-line error and exit.
//
// Contract:
//   compatProbeOpenGL()   in a child process of its own (the driver's
//       threads and the display connection stay there, so that this process
//       still has no thread when the question box forks): starts video on
//       the display velta shows itself on, as the first window would, makes
//       a hidden window with velta's pixel format and a context in it, and
//       ends. Ready when the context was made; NoDisplay when no display can
//       be used and NoContext when no context can be made, the child's
//       reason then in compatLastError() ("SDL: ...", "GL: ..."). The
//       driver's own complaints are kept off stderr. Before any window.
//   On X11 an X protocol error never ends velta with the X library's own
//   message: it is recorded as compat's latest failure ("X11: ..."), and the
//   call that met it goes on or fails as its return value says.
enum class OpenGLProbe { Ready, NoDisplay, NoContext };

OpenGLProbe compatProbeOpenGL();
