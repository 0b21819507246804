#pragma once

namespace corvane {

// Les onglets de la fenêtre des réglages, dans leur ordre.
enum class OngletReglages
{
    general,
    raccourcis,
    textes,
    espaces,
    fenetres,
    pages,
    compte,
};

} // namespace corvane
