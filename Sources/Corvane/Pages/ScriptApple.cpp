/*
 * Runs one AppleScript source on a queue of its own, compiling it on first use and keeping the
 * compiled script for later calls. Work on the queue marks its thread with the current script, and
 * compiling and executing assert that mark. Script errors leave as exceptions carrying a numeric
 * code.
 */
#include "Corvane/Pages/ScriptApple.h"

#include "CorvaneCore/Fondations/Journal.h"

namespace corvane {

namespace {

// Each thread has its own marker, so a script being current on one queue says nothing about
// another thread.
thread_local const ScriptApple *scriptCourant = nullptr;

using plateforme::codeAE;

} // namespace

const QSet<int> ScriptApple::codesAutorisation{-1743, -1744};

ScriptApple::Echec::Echec(int code)
    : code(code)
    , description_(QStringLiteral("échec du script, code %1").arg(code).toStdString())
{}

// Marks the thread for the lifetime of this object. The previous marker is saved and restored, so
// nested scopes unwind correctly.
ScriptApple::SurLaFile::SurLaFile(const ScriptApple *script)
    : precedent(scriptCourant)
{
    scriptCourant = script;
}

ScriptApple::SurLaFile::~SurLaFile()
{
    scriptCourant = precedent;
}

ScriptApple::ScriptApple(plateforme::Automatisation &hote, const QString &nom, QString source)
    : hote_(hote)
    , source_(std::move(source))
{
    file_.setObjectName(Journal::sousSysteme() + QStringLiteral(".script.") + nom);
    // A single thread runs the queue's tasks one after another, so compile_ needs no lock.
    file_.setMaxThreadCount(1);
}

ScriptApple::~ScriptApple()
{
    // Waits for queued work before any member is destroyed, since that work uses them. It must not
    // run on this queue, where it would wait for itself.
    file_.waitForDone();
}

bool ScriptApple::surLaFile() const
{
    return scriptCourant == this;
}

std::optional<QList<ScriptApple::Descripteur>> ScriptApple::elements(const std::optional<Descripteur> &descripteur)
{
    if (!descripteur || !descripteur->estListe())
        return std::nullopt;
    QList<Descripteur> elements;
    const qsizetype nombre = descripteur->nombreElements();
    elements.reserve(nombre);
    // Apple event lists are numbered from 1. An element that cannot be read is left out, so the
    // result may be shorter than the list.
    for (qsizetype indice = 1; indice <= nombre; ++indice)
        if (std::optional<Descripteur> element = descripteur->element(indice))
            elements.append(std::move(*element));
    return elements;
}

ScriptApple::Descripteur ScriptApple::liste(const QList<Descripteur> &elements)
{
    return Descripteur::liste(elements);
}

ScriptApple::Echec ScriptApple::echec(const std::optional<plateforme::Automatisation::InfosErreur> &infos)
{
    // Falls back to codeInconnu both when there is no error information and when it has no number.
    return Echec(infos && infos->numero ? *infos->numero : codeInconnu);
}

plateforme::Automatisation::Script &ScriptApple::compiler()
{
    Q_ASSERT(surLaFile());
    if (compile_)
        return *compile_;
    std::unique_ptr<plateforme::Automatisation::Script> script = hote_.creerScript(source_);
    if (!script)
        throw Echec(codeInconnu);
    // Un échec laisse le script non compilé : l'appel suivant recommence.
    if (const auto erreur = script->compiler())
        throw echec(erreur);
    // Stored only after a successful compilation, so a non-null compile_ means ready to run.
    compile_ = std::move(script);
    return *compile_;
}

ScriptApple::Descripteur ScriptApple::executer(const QString &gestionnaire, const QList<Descripteur> &parametres)
{
    Q_ASSERT(surLaFile());
    plateforme::Automatisation::Script &script = compiler();

    // L'appel d'un sous-programme AppleScript, adressé au programme lui-même.
    plateforme::Automatisation::Evenement evenement;
    evenement.classe = codeAE("ascr");
    evenement.identifiant = codeAE("psbr");
    // AppleScript looks up handlers by lowercase name in this event, so a name with capitals would
    // not be found.
    evenement.parametres.append({codeAE("snam"), Descripteur::texte(gestionnaire.toLower())});
    evenement.parametres.append({codeAE("----"), liste(parametres)});

    auto reponse = script.executer(evenement);
    if (const auto *erreur = std::get_if<plateforme::Automatisation::InfosErreur>(&reponse))
        throw echec(*erreur);
    return std::get<Descripteur>(std::move(reponse));
}

} // namespace corvane
