/*
 * Checks the model and the filter behind the list of server variables, without a window. The model
 * is a tree of two levels, groups with their settings, laid over one ServerSettings object. Most
 * tests write through setData(), as an editor would, then read back both through the model's roles
 * and straight from the settings, so the two have to agree. Where a test expects a whole list, it
 * works the list out from the table in servervariables::all(), so it follows that table as
 * settings are added.
 */
#include "editors/servervariablesmodel.h"
#include "serverfiles/servervalues.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"
#include "support/dialects.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>

// servervariables_test.cpp defines the same function. Being inline, both may be linked into one
// program, as long as the two definitions stay identical.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using servervariables::Kind;
using servervariables::Variable;
using Model = ServerVariablesModel;

// Collects the names below each group and leaves out the group rows themselves. It takes any item
// model, so it serves the filter as well as the model. A set hides order and duplicates, which is
// why tests also compare its size with the model's own count.
QSet<QString> listed(const QAbstractItemModel& model) {
    QSet<QString> names;
    for (int g = 0; g < model.rowCount(); ++g) {
        const QModelIndex group = model.index(g, 0);
        for (int row = 0; row < model.rowCount(group); ++row)
            names.insert(model.index(row, 0, group).data(Model::NameRole).toString());
    }
    return names;
}

// A value other than the default that the setting's kind and range take.
QString otherValue(const Variable& v) {
    // An empty result means that no other value was found, and the caller has to check for it.
    switch (v.kind) {
    case Kind::Switch:
        return v.defaultValue == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    case Kind::Choice:
        for (const servervariables::Choice& choice : v.choices) {
            if (QString::number(choice.value) != v.defaultValue)
                return QString::number(choice.value);
        }
        return {};
    case Kind::Integer: {
        const qint64 start = v.defaultValue.toLongLong();
        // Tries one above the default, then one below, then the minimum, or 0 if there is none. A
        // default of 10 in a range of 2-10 gives 9, since 11 is not accepted. The minimum can be
        // the default itself, hence the second condition.
        for (const qint64 candidate : {start + 1, start - 1, qint64(v.min.value_or(0))}) {
            if (v.accepts(QString::number(candidate)) && candidate != start)
                return QString::number(candidate);
        }
        return {};
    }
    case Kind::Decimal: {
        const double start = v.defaultValue.toDouble();
        // Half a step away always differs from the default, so accepts() is the only check needed:
        // 800 gives 800.5.
        for (const double candidate : {start + 0.5, start - 0.5}) {
            if (v.accepts(QString::number(candidate)))
                return QString::number(candidate);
        }
        return {};
    }
    case Kind::Text:
        return QStringLiteral("tervane test");
    case Kind::Password:
        return QStringLiteral("s3cret");
    }
    return {};
}

class ServerVariablesModelTest : public ::testing::Test {
  protected:
    // An unknown name is reported together with the name, and the test goes on with an invalid
    // index. The value column is the default because most checks are about values.
    QModelIndex at(const char* name, int column = Model::ValueColumn) {
        const QModelIndex index = model.indexOf(QString::fromLatin1(name), column);
        EXPECT_TRUE(index.isValid()) << name;
        return index;
    }
    // Uses the edit role, and returns false if the model refuses the value.
    bool set(const char* name, const QString& value) { return model.setData(at(name), value); }
    // Goes past the model, so it shows what was stored and not what the model displays.
    QString value(const char* name) {
        return serverfiles::serverValue(settings, QString::fromLatin1(name));
    }
    QString tooltip(const char* name) { return at(name).data(Qt::ToolTipRole).toString(); }

    // Declared before the model, which is built on it and must not outlive it.
    ServerSettings settings;
    Model model{settings, zserv110()};
};

TEST_F(ServerVariablesModelTest, The110ServerListsEverySettingButTheInternalOnes) {
    QSet<QString> expected;
    for (const Variable& v : servervariables::all()) {
        if (!v.internal())
            expected.insert(v.name);
    }
    EXPECT_EQ(listed(model), expected);
    // Together with the comparison above this shows that no setting is listed twice.
    EXPECT_EQ(model.settingCount(), expected.size());
    // A setting that is not listed has no index, even when it is looked up by its name.
    EXPECT_FALSE(model.indexOf(u"cv_gmtime").isValid());
    // Each group row holds the settings of its group only, under its readable title.
    for (int g = 0; g < model.rowCount(); ++g) {
        const QModelIndex group = model.index(g, 0);
        // The group's key is taken from its first setting, so a group row without settings would
        // fail here.
        const QString key = model.variable(model.index(0, 0, group))->group;
        EXPECT_EQ(group.data().toString(), servervariables::groupTitle(key));
        EXPECT_NE(group.data().toString(), key) << "a title, not the table's word";
        for (int row = 0; row < model.rowCount(group); ++row)
            EXPECT_EQ(model.variable(model.index(row, 0, group))->group, key);
    }
}

TEST_F(ServerVariablesModelTest, The108ServerListsOnlyThePageSettingsItKnows) {
    model.setDialect(zserv108());
    QSet<QString> expected;
    for (const Variable& v : servervariables::all()) {
        // Three conditions have to hold together: the setting is not internal, the pages have a
        // field for it, and this server knows the command.
        if (!v.internal() && serverfiles::hasPageField(v.name) && zserv108().knowsCommand(v.name))
            expected.insert(v.name);
    }
    const QSet<QString> shown = listed(model);
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(shown.contains(QStringLiteral("hostname")));
    EXPECT_FALSE(shown.contains(QStringLiteral("lobby"))) << "no field on the pages";
    EXPECT_FALSE(shown.contains(QStringLiteral("sv_voice_chat"))) << "no field on the pages";
    // Going back brings the longer list again, so a change of dialect loses nothing for good.
    model.setDialect(zserv110());
    EXPECT_TRUE(listed(model).contains(QStringLiteral("lobby")));
}

TEST_F(ServerVariablesModelTest, TheSearchFindsNamesAndMeaningsInAnyCase) {
    ServerVariablesFilter filter;
    filter.setSourceModel(&model);
    const struct {
        const char* search;
        // Samples of what must and must not be listed, not the complete result of the search.
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {"fraglimit", {"fraglimit"}, {"timelimit", "killlimit"}},
        {"FRAGLIM", {"fraglimit"}, {"timelimit"}},
        // Only the meaning says it: "... kicked (invite-only server)".
        {"invite", {"acl"}, {"join_password"}},
        // Every word must be found, each in the name or the meaning.
        {"vote map", {"sv_vote_map", "sv_vote_map_percent", "sv_vote_map_skip"}, {"sv_vote_kick"}},
        {"", {"acl", "fraglimit", "zdoom_blockeverything"}, {}},
    };
    for (const auto& c : cases) {
        // The same filter is used for every case, so each search has to replace the one before it
        // completely.
        filter.setSearch(QLatin1String(c.search));
        const QSet<QString> shown = listed(filter);
        for (const QString& name : c.shown)
            EXPECT_TRUE(shown.contains(name)) << c.search << ": " << name.toStdString();
        for (const QString& name : c.hidden)
            EXPECT_FALSE(shown.contains(name)) << c.search << ": " << name.toStdString();
        EXPECT_EQ(filter.shownCount(), shown.size()) << c.search;
    }

    // A group shows only where one of its settings does.
    filter.setSearch(QStringLiteral("fraglimit"));
    // The search for one setting leaves a single group, and the groups without a match disappear.
    ASSERT_EQ(filter.rowCount(), 1);
    EXPECT_EQ(filter.index(0, 0).data().toString(), servervariables::groupTitle(u"limits"));
    EXPECT_EQ(filter.firstMatch().data(Model::NameRole).toString(), QStringLiteral("fraglimit"));
    // The match points at the value cell, where the user goes on to edit.
    EXPECT_EQ(filter.firstMatch().column(), int(Model::ValueColumn));

    filter.setSearch(QStringLiteral("no such word"));
    EXPECT_EQ(filter.rowCount(), 0);
    // Without a match the index is invalid, so a caller has to check it before using it.
    EXPECT_FALSE(filter.firstMatch().isValid());
}

TEST_F(ServerVariablesModelTest, AValueOtherThanTheDefaultIsMarked) {
    ASSERT_TRUE(set("sv_nojump", QStringLiteral("0")));
    // The mark depends on the value alone: setting a value that equals the default does not count
    // as a difference.
    EXPECT_FALSE(at("sv_nojump").data(Model::DiffersRole).toBool());
    ASSERT_TRUE(set("sv_nojump", QStringLiteral("1")));
    EXPECT_TRUE(at("sv_nojump").data(Model::DiffersRole).toBool());
    // A switch is shown as a word, while the stored value is 0 or 1.
    EXPECT_EQ(at("sv_nojump").data().toString(), QStringLiteral("on"));
    EXPECT_EQ(at("sv_nojump", Model::DefaultColumn).data().toString(), QStringLiteral("off"));

    // The same number written another way is the default still.
    ASSERT_TRUE(set("sv_gravity", QStringLiteral("800.00")));
    EXPECT_FALSE(at("sv_gravity").data(Model::DiffersRole).toBool());

    ASSERT_TRUE(set("fraglimit", QStringLiteral("25")));
    // The unit belongs to the display only; the stored text is "25".
    EXPECT_EQ(at("fraglimit").data().toString(), QStringLiteral("25 frags"));
    EXPECT_EQ(at("fraglimit", Model::DefaultColumn).data().toString(), QStringLiteral("0 frags"));
    EXPECT_TRUE(at("fraglimit").data(Model::DiffersRole).toBool());
    // A choice is shown as its number and its label.
    EXPECT_EQ(at("skill", Model::DefaultColumn).data().toString(),
              QStringLiteral("2: Hurt Me Plenty"));
}

TEST_F(ServerVariablesModelTest, AValueOutsideTheRangeIsKeptAndMarkedWithTheRange) {
    const struct {
        const char* name;
        const char* value;
        const char* range;
    } cases[] = {
        {"warmup_timelimit", "1200", "0-1000 minutes"},
        {"sv_intermissiontime", "2", "0 or 3-300 seconds"},
        {"maxlives", "0", "1-9999 lives"},        // a field of the pages
        {"skill", "7", "0, 1, 2, 3, 4"},          // none of the choices
        {"sv_aircontrol", "1.5", "0-1 fraction"}, // a slider's field
    };
    for (const auto& c : cases) {
        // A value outside the range is still accepted and stored; it is only marked.
        ASSERT_TRUE(set(c.name, QLatin1String(c.value))) << c.name;
        EXPECT_EQ(value(c.name), QLatin1String(c.value)) << c.name << ": never clamped";
        EXPECT_EQ(at(c.name).data(Qt::EditRole).toString(), QLatin1String(c.value)) << c.name;
        // The range text follows the kind of setting: 2 falls into the gap of "0 or 3-300", and
        // for skill the choices are listed one by one.
        EXPECT_EQ(at(c.name).data(Model::OutsideRangeRole).toString(), QLatin1String(c.range))
            << c.name;
        EXPECT_TRUE(tooltip(c.name).contains(QStringLiteral("is outside"))) << c.name;
    }
    // The limit itself is inside the range, so both the mark and the remark in the tooltip go
    // away.
    ASSERT_TRUE(set("warmup_timelimit", QStringLiteral("1000")));
    EXPECT_EQ(at("warmup_timelimit").data(Model::OutsideRangeRole).toString(), QString());
    EXPECT_FALSE(tooltip("warmup_timelimit").contains(QStringLiteral("is outside")));
}

TEST_F(ServerVariablesModelTest, AValueTheServerRefusesIsNotSetAndSaysWhy) {
    QStringList said;
    QObject::connect(&model, &Model::refused, [&said](const QString& text) { said << text; });
    const QString before = value("fraglimit");
    // A word is no number at all, so it is refused and the old value stays. That is different from
    // a number outside the range, which is kept.
    EXPECT_FALSE(set("fraglimit", QStringLiteral("many")));
    EXPECT_EQ(value("fraglimit"), before);
    // One refusal gives one message, and first() needs the list not to be empty.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(QStringLiteral("many"))) << said.first().toStdString();
}

TEST_F(ServerVariablesModelTest, TheTooltipNamesWhereTheServerForcesOrTakesAValueOnce) {
    const struct {
        const char* name;
        // Parts that have to appear somewhere in the tooltip, in any order and in any case.
        QStringList says;
    } cases[] = {
        {"spam_limit", {"master_advertise", "4"}},
        {"spam_window", {"master_advertise", "10"}},
        {"fraglimit", {"Capture the flag", "Double domination", "King of the hill", "0"}},
        {"maxplayers", {"Duel", "2"}},
        {"overtime", {"Duel"}},
        {"sv_deathlimit", {"Duel", "15-60", "Survival", "1-5"}},
        {"maxlives", {"Survival"}},
        {"master_advertise", {"once"}},
        {"wad_downloads", {"once"}},
        {"timelimit", {"next map"}},
        {"maxclients", {"config only"}},
        {"warmup_timelimit", {"0-1000 minutes", "Duel", "default in place"}},
        {"sv_nojump", {"Jumping is not allowed", "0 or 1"}},
    };
    for (const auto& c : cases) {
        const QString text = tooltip(c.name);
        for (const QString& part : c.says)
            EXPECT_TRUE(text.contains(part, Qt::CaseInsensitive))
                << c.name << " lacks \"" << part.toStdString() << "\": " << text.toStdString();
    }
    // The other direction: a setting without special rules must not mention them.
    const QString plain = tooltip("sv_nojump");
    for (const char* rule : {"once", "next map", "config only", "runs"})
        EXPECT_FALSE(plain.contains(QLatin1String(rule))) << rule << ": " << plain.toStdString();
}

TEST_F(ServerVariablesModelTest, TheTooltipSaysWhenTheSettingsForceTheValueNow) {
    const QString now = QStringLiteral("It does now");
    // Sets both values in turn, so the result does not depend on the default.
    ASSERT_TRUE(set("master_advertise", QStringLiteral("0")));
    EXPECT_FALSE(tooltip("spam_limit").contains(now));
    ASSERT_TRUE(set("master_advertise", QStringLiteral("1")));
    EXPECT_TRUE(tooltip("spam_limit").contains(now));

    ASSERT_TRUE(set("gametype", QStringLiteral("0")));
    EXPECT_FALSE(tooltip("maxplayers").contains(now));
    ASSERT_TRUE(set("gametype", QStringLiteral("9")));
    EXPECT_TRUE(tooltip("maxplayers").contains(now));
    EXPECT_TRUE(tooltip("sv_deathlimit").contains(now));
    // With this gametype two settings are forced and fraglimit is not, so the sentence depends on
    // each setting's own rule and not merely on it having one.
    EXPECT_FALSE(tooltip("fraglimit").contains(now));
}

TEST_F(ServerVariablesModelTest, ASwitchTakesItsCheckStateAndABitChangesItsWordToo) {
    // Starts with the switch off, so that turning it on has to change the word.
    ASSERT_TRUE(set("sv_falldamage", QStringLiteral("0")));
    // Read after the switch is off, as the starting point for the comparison below.
    const QString word = value("dmflags");
    QList<QString> changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&changed](const QModelIndex& from, const QModelIndex& to) {
                         // One signal can report a range of rows, so each row in it is noted by
                         // name.
                         for (int row = from.row(); row <= to.row(); ++row)
                             changed << from.siblingAtRow(row).data(Model::NameRole).toString();
                     });
    ASSERT_TRUE(model.setData(at("sv_falldamage"), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(value("sv_falldamage"), QStringLiteral("1"));
    EXPECT_EQ(at("sv_falldamage").data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // Only the bit worth 16 is added and the others stay: a word of 4 would become 20.
    EXPECT_EQ(value("dmflags").toLongLong(), word.toLongLong() | 16);
    EXPECT_TRUE(changed.contains(QStringLiteral("sv_falldamage")));
    // The word has a row of its own, which must be reported too, or a view would go on showing the
    // old number.
    EXPECT_TRUE(changed.contains(QStringLiteral("dmflags")));
    EXPECT_EQ(at("dmflags").data(Qt::EditRole).toString(), value("dmflags"));
}

TEST_F(ServerVariablesModelTest, ARefreshReportsOnlyTheValuesChangedElsewhere) {
    // Brings the model up to date before the test listens, so that only the later change is
    // reported.
    model.refresh();
    QStringList changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changed](const QModelIndex& from) {
        changed << from.data(Model::NameRole).toString();
    });
    // Written past the model, as another window would do it; the model notices at the next
    // refresh().
    settings.seFraglimit = 77;
    model.refresh();
    // Exactly one report: rows whose values did not change stay silent.
    EXPECT_EQ(changed, QStringList{QStringLiteral("fraglimit")});
    EXPECT_EQ(at("fraglimit").data().toString(), QStringLiteral("77 frags"));
}

TEST_F(ServerVariablesModelTest, ResetPutsTheDefaultBack) {
    ASSERT_TRUE(set("fraglimit", QStringLiteral("25")));
    std::vector<QString> setNames;
    // Connected after the 25 was set, so the list holds only what the reset reports.
    QObject::connect(&model, &Model::valueSet,
                     [&setNames](const QString& name) { setNames.push_back(name); });
    // Any cell of the row will do, here the name and further down the value.
    EXPECT_TRUE(model.resetToDefault(at("fraglimit", Model::NameColumn)));
    EXPECT_EQ(value("fraglimit"), QStringLiteral("0"));
    EXPECT_EQ(setNames, std::vector<QString>{QStringLiteral("fraglimit")});
    // The result says whether something was reset, so it is false for a setting at its default and
    // for a row that is no setting.
    EXPECT_FALSE(model.resetToDefault(at("fraglimit"))) << "holds its default already";
    EXPECT_FALSE(model.resetToDefault(model.index(0, 0))) << "a group row";
}

// Every setting the window offers takes a value of its kind through the editors' path and
// reads back as it was set.
TEST_F(ServerVariablesModelTest, EverySettingCanBeSetToAnotherValueOfItsKind) {
    for (const Variable& v : servervariables::all()) {
        if (v.internal())
            continue;
        const QString other = otherValue(v);
        // Stops the test, because the checks below mean nothing without a second value.
        ASSERT_FALSE(other.isEmpty()) << v.name.toStdString();
        ASSERT_NE(other, v.defaultValue) << v.name.toStdString();
        const QModelIndex index = model.indexOf(v.name);
        ASSERT_TRUE(index.isValid()) << v.name.toStdString();
        EXPECT_TRUE(model.setData(index, other)) << v.name.toStdString();
        // Each value is read back right after it is set. The settings are shared by the whole
        // loop, so a later setting may change an earlier one, as a switch does with the word that
        // holds its bit.
        EXPECT_EQ(serverfiles::serverValue(settings, v.name), other) << v.name.toStdString();
        EXPECT_EQ(index.data(Qt::EditRole).toString(), other) << v.name.toStdString();
        EXPECT_TRUE(index.data(Model::DiffersRole).toBool()) << v.name.toStdString();
    }
}

} // namespace
