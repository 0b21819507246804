#include "Corvane/Application/Demarrage.h"

int main(int argc, char **argv)
{
    return corvane::demarrer(argc, argv);
}
