/*
 * Holds the current language choice and the table of texts that goes with it, behind one shared
 * instance created on demand. A choice is resolved to a language, the language's JSON table is
 * read from the resources, and lookups use the French text as key, falling back to that text.
 * Creating or swapping the shared instance goes through one mutex, while a second one, in each
 * instance, guards the pointer to its table. The end of the file adapts quotation marks and spaces
 * to the typography of a language.
 */
#include "CorvaneCore/Fondations/Localisation.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Serialises creating and swapping the shared instance. The pointer is atomic as well, so that
// `partagee` can read it without this lock once it is set.
std::mutex verrouCreation;
std::atomic<Localisation *> instancePartagee{nullptr};

// Créée hors du fil principal, l'instance y est ramenée : ses annonces partent de là.
Localisation *nouvelleInstance(ChoixLangue choix, const QStringList &preferences)
{
    auto *instance = new Localisation(choix, preferences);
    if (const auto *application = QCoreApplication::instance())
        instance->moveToThread(application->thread());
    return instance;
}

// Les deux paires de guillemets d'une langue, l'extérieure puis l'intérieure ; `espaces` quand une espace sépare
// les guillemets du texte (la française).
struct PairesGuillemets
{
    char16_t ouvrant;
    char16_t fermant;
    char16_t ouvrantInterieur;
    char16_t fermantInterieur;
    bool espaces;
};

PairesGuillemets pairesGuillemets(LangueInterface langue)
{
    switch (langue) {
    case LangueInterface::fr:
        return {u'«', u'»', u'“', u'”', true};
    case LangueInterface::es:
    case LangueInterface::it:
        return {u'«', u'»', u'“', u'”', false};
    case LangueInterface::de:
        return {u'„', u'“', u'‚', u'‘', false};
    case LangueInterface::nl:
        return {u'‘', u'’', u'“', u'”', false};
    case LangueInterface::en:
    case LangueInterface::ptBR:
        break;
    }
    return {u'“', u'”', u'‘', u'’', false};
}

bool espaceDeGuillemet(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

} // namespace

QString PaquetTextes::traduire(QStringView francais) const
{
    // The raw-data key avoids copying the text for the search and does not outlive it. A key whose
    // translation is empty counts as found; the fallback is for a missing key.
    const auto trouve = traductions.constFind(QString::fromRawData(francais.data(), francais.size()));
    return trouve != traductions.cend() ? *trouve : francais.toString();
}

PaquetTextes PaquetTextes::depuisJSON(LangueInterface langue, const QByteArray &json)
{
    PaquetTextes paquet{langue, {}};
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Covers both invalid JSON, which gives a null document, and valid JSON whose root is
    // something else, such as an array.
    if (!document.isObject())
        return paquet;
    const QJsonObject table = document.object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.value().isString())
            paquet.traductions.insert(it.key(), it.value().toString());
    }
    return paquet;
}

// The table is loaded from `langue_`, so that member must stay declared before `paquet_`: members
// are initialised in declaration order.
Localisation::Localisation(ChoixLangue choix, const QStringList &preferences, QObject *parent)
    : QObject(parent)
    , choix_(choix)
    , langue_(choix.resoudre(preferences))
    , paquet_(paquetPour(langue_))
{}

Localisation &Localisation::partagee()
{
    if (auto *instance = instancePartagee.load(std::memory_order_acquire))
        return *instance;
    // Another thread may have created the instance between the first read and this lock, hence the
    // second read. Relaxed order is enough under the mutex; the release store below pairs with the
    // acquire read above, so a thread that sees the pointer also sees a fully built object.
    const std::lock_guard garde(verrouCreation);
    if (auto *instance = instancePartagee.load(std::memory_order_relaxed))
        return *instance;
    auto *instance = nouvelleInstance(ChoixLangue::automatique(), QLocale::system().uiLanguages());
    instancePartagee.store(instance, std::memory_order_release);
    return *instance;
}

Localisation &Localisation::creerPartagee(ChoixLangue choixEnregistre, const QStringList &preferences)
{
    {
        const std::lock_guard garde(verrouCreation);
        if (!instancePartagee.load(std::memory_order_relaxed)) {
            auto *instance = nouvelleInstance(choixEnregistre, preferences);
            instancePartagee.store(instance, std::memory_order_release);
            return *instance;
        }
    }
    // The lock is released by now: `partagee` may take the same non-recursive mutex, and so may
    // listeners called by the signals of `choisir`.
    Localisation &instance = partagee();
    instance.choisir(choixEnregistre, preferences);
    return instance;
}

QLocale Localisation::locale() const
{
    return QLocale(code(langue_));
}

std::shared_ptr<const PaquetTextes> Localisation::paquet() const
{
    // The lock covers just the copy of the pointer. A caller keeps its table alive through that
    // copy, even if `appliquer` installs another one meanwhile.
    const std::lock_guard garde(verrouPaquet_);
    return paquet_;
}

QString Localisation::cheminTable(LangueInterface langue)
{
    return u":/Textes/"_s + code(langue) + u".json"_s;
}

std::shared_ptr<const PaquetTextes> Localisation::paquetPour(LangueInterface langue)
{
    QFile fichier(cheminTable(langue));
    if (!fichier.open(QIODevice::ReadOnly)) {
        qCCritical(Journal::general, "Table de textes introuvable : %s", qUtf8Printable(fichier.fileName()));
        // The packet is empty but keeps the requested language, which still drives the plural
        // rule: without the English table, a count of 0 takes the French plural form.
        return std::make_shared<const PaquetTextes>(PaquetTextes{langue, {}});
    }
    return std::make_shared<const PaquetTextes>(PaquetTextes::depuisJSON(langue, fichier.readAll()));
}

Localisation *Localisation::echangerPartagee(Localisation *instance)
{
    const std::lock_guard garde(verrouCreation);
    return instancePartagee.exchange(instance, std::memory_order_acq_rel);
}

void Localisation::definirChoix(ChoixLangue choix)
{
    if (choix == choix_)
        return;
    choix_ = choix;
    Q_EMIT choixChange(choix_);
}

void Localisation::appliquer(LangueInterface langue)
{
    if (langue == langue_)
        return;
    // Read before taking the lock, so that lookups on other threads do not wait for the file and
    // the parsing.
    auto nouveau = paquetPour(langue);
    {
        const std::lock_guard garde(verrouPaquet_);
        paquet_ = std::move(nouveau);
    }
    langue_ = langue;
    Q_EMIT langueChangee(langue_);
}

void Localisation::imposer(LangueInterface langue)
{
    definirChoix(ChoixLangue::langue(langue));
    appliquer(langue);
}

// The two announcements are independent: going from automatic, resolved to French, to fixed French
// emits `choixChange` but not `langueChangee`. When both are due, the choice is announced first,
// while the old texts are still in place.
void Localisation::choisir(ChoixLangue choix, const QStringList &preferences)
{
    definirChoix(choix);
    appliquer(choix.resoudre(preferences));
}

// `localisation_` must stay declared before `precedente_`: its address is published by the swap
// that initialises the second member, so it has to be built by then.
RemplacementLocalisation::RemplacementLocalisation(LangueInterface langue)
    : localisation_(ChoixLangue::langue(langue), {})
    , precedente_(Localisation::echangerPartagee(&localisation_))
{}

RemplacementLocalisation::~RemplacementLocalisation()
{
    // The previous instance returns before `localisation_` is destroyed, so the shared pointer
    // does not dangle. The assertion checks that replacements are undone in reverse order; it can
    // be compiled out, hence the attribute.
    [[maybe_unused]] const Localisation *posee = Localisation::echangerPartagee(precedente_);
    Q_ASSERT(posee == &localisation_);
}

QString Localisation::pourLaMiseEnPage(const QString &texte, LangueInterface langue)
{
    if (langue != LangueInterface::fr)
        return texte;
    QString mis = texte;
    const qsizetype n = mis.size();
    // Each replacement is one unit for one, so length and positions are unchanged. In « Oui » ?
    // all three spaces become no-break, whereas in a : b just the one before the colon does. At
    // either end the missing neighbour is a null character, which matches nothing.
    for (qsizetype i = 0; i < n; ++i) {
        if (mis[i] != u' ')
            continue;
        const QChar avant = i > 0 ? mis[i - 1] : QChar();
        const QChar apres = i + 1 < n ? mis[i + 1] : QChar();
        const bool colle =
            avant == u'«' || apres == u'»' || apres == u';' || apres == u':' || apres == u'!' || apres == u'?';
        if (colle)
            mis[i] = QChar(0x00A0);
    }
    return mis;
}

QString Localisation::pourLaMiseEnPage(const QString &texte)
{
    return pourLaMiseEnPage(texte, partagee().langue());
}

// Works in one pass with a stack of open pairs. In French, « a “b” c » becomes “a « b » c”: the
// spaces inside the outer marks go, and the inner pair gains its own. A closing mark that does not
// answer the last opened pair is copied unchanged.
QString Localisation::citation(const QString &texte)
{
    const PairesGuillemets paires = pairesGuillemets(partagee().langue());
    // Chaque ouvrant passe à l'autre paire, et le fermant qui lui répond avec lui : une pile des paires ouvertes,
    // vraie pour l'extérieure.
    QList<bool> ouverts;
    QString cite;
    cite.reserve(texte.size());
    const auto ouvrir = [&](bool exterieur) {
        ouverts.append(exterieur);
        // L'extérieure devient l'intérieure, et l'inverse.
        cite.append(QChar(exterieur ? paires.ouvrantInterieur : paires.ouvrant));
        if (paires.espaces && !exterieur)
            cite.append(u' ');
    };
    const auto fermer = [&](bool exterieur) {
        ouverts.removeLast();
        if (paires.espaces && exterieur) {
            // The space before the closing mark was already copied as ordinary text, so it is
            // taken back off the result here.
            while (!cite.isEmpty() && espaceDeGuillemet(cite.back()))
                cite.chop(1);
        } else if (paires.espaces && !exterieur) {
            cite.append(u' ');
        }
        cite.append(QChar(exterieur ? paires.fermantInterieur : paires.fermant));
    };
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t c = texte.at(i).unicode();
        // In English, ‘it’s’ becomes “it’s”: the first ’ precedes a letter and stays, the last one
        // closes the pair.
        const bool apostrophe = i + 1 < texte.size() && texte.at(i + 1).isLetter();
        // En allemand, le fermant de l'extérieure est l'ouvrant anglais : on regarde d'abord s'il ferme.
        if (!ouverts.isEmpty() && !apostrophe && c == (ouverts.last() ? paires.fermant : paires.fermantInterieur)) {
            fermer(ouverts.last());
            continue;
        }
        if (c == paires.ouvrant || c == paires.ouvrantInterieur) {
            ouvrir(c == paires.ouvrant);
            if (paires.espaces && c == paires.ouvrant)
                while (i + 1 < texte.size() && espaceDeGuillemet(texte.at(i + 1)))
                    ++i;
            continue;
        }
        cite.append(texte.at(i));
    }
    return cite;
}

} // namespace corvane
