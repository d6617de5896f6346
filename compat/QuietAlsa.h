#pragma once
// Private to compat/: keeps ALSA's own diagnostics ("ALSA lib pcm.c: ...
// cannot find card") off stderr. The show treats a missing sound device as
// silence, not as news; SDL still learns of every failure by return value.
namespace compat {

// Replaces ALSA's error handler with one that drops the message. Harmless
// without ALSA; call before SDL opens an audio device.
void quietAlsa();

}  // namespace compat
