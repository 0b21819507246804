/*
 * Builds and hashes the identity under which the assistant is addressed. The explicit constructor
 * passes the name through nomNettoye, so talvir and nomme also yield a name that is either absent
 * or non-empty.
 */
#include "CorvaneCore/Assistant/Agent.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

std::optional<QString> nomNettoye(const std::optional<QString> &nom)
{
    if (!nom)
        return std::nullopt;
    QString rogne = Texte::rogner(*nom);
    if (rogne.isEmpty())
        return std::nullopt;
    return rogne;
}

} // namespace

Agent::Agent(QString identifiant, const std::optional<QString> &nom)
    : identifiant(std::move(identifiant))
    , nom(nomNettoye(nom))
{}

Agent Agent::talvir()
{
    return Agent(u"talvir"_s);
}

Agent Agent::nomme(const std::optional<QString> &nouveauNom) const
{
    return Agent(identifiant, nouveauNom);
}

QStringList Agent::prefixes() const
{
    // The order matters to AnalyseSaisie, which stops at the first prefix that matches: the name
    // Max gives "@Max", then "@assistant".
    if (nom)
        return {u'@' + *nom, prefixeAssistant.toString()};
    return {prefixeAssistant.toString()};
}

size_t qHash(const Agent &agent, size_t graine)
{
    // Un nom absent se distingue de tout texte, même vide.
    if (agent.nom)
        return qHashMulti(graine, agent.identifiant, true, *agent.nom);
    return qHashMulti(graine, agent.identifiant, false);
}

} // namespace corvane
