#pragma once
// The start-up question, "pleasure all over the place?": the system's Yes/No
// box, or velta's own window when no box can be shown (a Wayland desktop
// without zenity), so the question is never answered for the user.
//
// Contract:
//   askFullScreen() -> Yes or No as the user answered (Return is Yes, Escape
//       No, in the box and in velta's window alike); Closed when velta's
//       window was closed without an answer (its close button, the
//       session ending: the show then does not start; a signal ends velta
//       at once while it asks); Failed when no window can be
//       opened at all (the reason is in compatLastError()).
//   Asked before any other thread exists: SDL shows its box from a forked
//   child, which would inherit whatever lock a running thread held.
enum class QuestionAnswer { Yes, No, Closed, Failed };

QuestionAnswer askFullScreen();
