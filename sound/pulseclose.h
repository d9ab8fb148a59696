// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pulse/pulseaudio.h>

namespace vantrel::sound {

// Ends a connection to the PulseAudio server as the playback and capture
// streams both need it ended: the stream first (no more callbacks into an
// object going away), then the context, all under the loop's lock, and
// last the loop itself. Each pointer is null afterwards.
inline void closePulseConnection(pa_threaded_mainloop *&loop, pa_context *&context, pa_stream *&stream)
{
    if (!loop)
        return;
    pa_threaded_mainloop_lock(loop);
    if (stream) {
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
    pa_threaded_mainloop_unlock(loop);
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
    loop = nullptr;
}

} // namespace vantrel::sound
