#pragma once
// fontconfig's configuration, loaded once per process on first need: by the first family
// that is not one of the mapped Liberation faces, and by the first text that needs a
// fallback face. It reads what fontconfig itself reads (FONTCONFIG_FILE or the system's
// fonts.conf, with everything it includes: conf.d, the user's fonts.conf and conf.d) and
// the font caches of every font folder they name, so every installed configuration and
// every font a user adds is seen as fontconfig's own tools see it. Left out is only what
// fontconfig parses to describe the configuration snippets that are not enabled (the
// templates of conf.avail, for fc-conflist), which no match or sort reads.
//
// Threads: safe from any thread; the first callers wait for the one load.

typedef struct _FcConfig FcConfig;

namespace host {

// The configuration every match and sort of the host is made in. It is the host's own:
// fontconfig's current configuration, which a program may load or set for itself, is left
// alone. Null only when fontconfig cannot be initialised at all.
FcConfig* FontConfig();

}  // namespace host
