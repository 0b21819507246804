// Tient la place du programme installé qu'une mise à jour relance : il dit comment il a été lancé.
#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    std::string ligne = "relancé";
    for (int i = 1; i < argc; ++i)
        ligne += std::string(i == 1 ? " " : "|") + argv[i];
    std::printf("%s\n", ligne.c_str());
    std::fprintf(stderr, "%s\n", ligne.c_str());
    return 0;
}
