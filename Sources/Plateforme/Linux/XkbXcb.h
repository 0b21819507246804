#pragma once

// L'extension XKB de xcb, lisible en C++ : un champ de xkb.h s'appelle « explicit », mot réservé. Il est renommé le
// temps de l'inclusion seulement ; clang, qui signale tout macro au nom d'un mot-clé, se tait pour ce seul renommage.
#include <xcb/xcb.h>

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
