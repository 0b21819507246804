/*
 * Answers automation requests without contacting another program: the script it creates ignores
 * its source, compiles without error and returns an empty list when run, no open application is
 * reported, and the authorisation query yields statutSansProcessus.
 */
#include "Plateforme/Linux/AutomatisationLinux.h"

namespace plateforme {

namespace {

class ScriptSansCible final : public Automatisation::Script
{
public:
    [[nodiscard]] std::optional<Automatisation::InfosErreur> compiler() override { return std::nullopt; }

    [[nodiscard]] std::variant<DescripteurAE, Automatisation::InfosErreur>
    executer(const Automatisation::Evenement &) override
    {
        return DescripteurAE::liste();
    }
};

} // namespace

std::unique_ptr<Automatisation::Script> AutomatisationLinux::creerScript(const QString &)
{
    return std::make_unique<ScriptSansCible>();
}

QStringList AutomatisationLinux::applicationsOuvertes()
{
    return {};
}

int AutomatisationLinux::autorisationAutomatiser(const QString &)
{
    return statutSansProcessus;
}

} // namespace plateforme
