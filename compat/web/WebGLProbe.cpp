// The page asks the browser for WebGL before it starts velta and says so on
// the page when there is none (web/velta-page.js), so by the time velta
// runs a context can be made.
#include "compat/GLProbe.h"

OpenGLProbe compatProbeOpenGL() { return OpenGLProbe::Ready; }
