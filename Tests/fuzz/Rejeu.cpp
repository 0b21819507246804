// Rejoue une cible de fuzz sans libFuzzer (g++) : chaque fichier des dossiers donnés — les graines et
// toute entrée qui l'a un jour fait tomber — passe une fois par LLVMFuzzerTestOneInput. Un plantage,
// un abort ou une exception qui s'échappe fait échouer l'essai ; un corpus absent ou vide aussi, pour
// qu'une cible ne passe jamais pour rejouée sans l'avoir été.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    std::vector<fs::path> entrees;
    for (int i = 1; i < argc; ++i) {
        std::error_code erreur;
        if (fs::is_directory(argv[i], erreur)) {
            for (const fs::directory_entry &entree : fs::recursive_directory_iterator(argv[i])) {
                if (entree.is_regular_file())
                    entrees.push_back(entree.path());
            }
        } else if (fs::is_regular_file(argv[i], erreur)) {
            entrees.emplace_back(argv[i]);
        }
    }
    if (entrees.empty()) {
        std::fprintf(stderr, "aucune entrée à rejouer\n");
        return 1;
    }
    std::sort(entrees.begin(), entrees.end());
    for (const fs::path &chemin : entrees) {
        std::ifstream fichier(chemin, std::ios::binary);
        const std::vector<char> octets{std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "%s\n", chemin.c_str());
        // Un pointeur valide même pour une entrée vide, comme le donne libFuzzer.
        static const uint8_t vide = 0;
        LLVMFuzzerTestOneInput(octets.empty() ? &vide : reinterpret_cast<const uint8_t *>(octets.data()),
                               octets.size());
    }
    std::printf("%zu entrées rejouées\n", entrees.size());
    return 0;
}
