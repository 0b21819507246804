#pragma once

namespace corvane {

// Lance le programme : options de la ligne de commande, affichage, boucle principale.
// Rend le code de sortie du processus.
int demarrer(int argc, char **argv);

} // namespace corvane
