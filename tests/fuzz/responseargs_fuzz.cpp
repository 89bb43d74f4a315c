// The response file's arguments. Fuzzed names and values go into the settings; when the save
// takes them, the response file is written and split back as the server splits it
// (support/serverwords.h): each name or value comes back as exactly one argument equal to
// itself, no line's quote runs on into the next, and the reader means by each line what the
// server takes from it, so that a load gives the names back. The splitter of the saved-files
// check agrees with the server's on any text, the input itself included.
//
// The input is a run of fields separated by the byte 0xFF, which UTF-8 never holds; a field's
// first byte says what the rest, read as UTF-8, becomes: c the settings config, o the output
// config, i the custom IWAD, p a PWAD entry, w the WADDIR folder, l the bind address, a the
// additional parameters.
#include "fuzzsupport.h"

#include "platform/errors.h"
#include "platform/textfile.h"
#include "serverfiles/fieldcheck.h"
#include "serverfiles/responsefile.h"
#include "serverfiles/serverdialect.h"
#include "settings/serversettings.h"
#include "support/serverwords.h"
#include "wads/commandwords.h"
#include "wads/pwadlist.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

[[noreturn]] void finding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

std::string bytesOf(const QByteArray& bytes) {
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::string pathBytes(const QString& name) {
    return bytesOf(QFile::encodeName(name));
}

std::string shown(const Words& words) {
    std::string text;
    for (const std::string& word : words)
        text += '[' + word + ']';
    return text;
}

// The file's lines, each without its CR LF.
std::vector<std::string> linesOf(const std::string& file) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < file.size()) {
        const std::size_t end = file.find("\r\n", at);
        if (end == std::string::npos)
            finding("line without CR LF", file.substr(at));
        lines.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The bytes as the program reads a line of them: one character each.
QString textOf(const std::string& bytes) {
    return textfile::decode(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

// The splitter of the saved-files check against the server's, on the text's bytes.
void expectSameSplit(const std::string& text) {
    Words check;
    for (const QString& word : commandwords::split(textOf(text)).words)
        check.push_back(bytesOf(textfile::encode(word)));
    const Words server = serverwords::split(text);
    if (check != server)
        finding("the check splits otherwise than the server", shown(check) + " " + shown(server));
}

void expectWords(const char* what, const std::string& line, const Words& meant) {
    const Words got = serverwords::split(line);
    if (got != meant)
        finding(what, line + " gives " + shown(got) + ", not " + shown(meant));
}

// The words the line of `option` must give: the option, then the names as their bytes.
Words named(const char* option, const QStringList& names) {
    Words words{option};
    for (const QString& name : names)
        words.push_back(pathBytes(name));
    return words;
}

void checkWritten(const ServerSettings& s, const QString& waddir, const ServerDialect& dialect) {
    serverfiles::WriteResponseFile(QStringLiteral("args.rsp"), s, waddir, {}, dialect);
    QFile file(QStringLiteral("args.rsp"));
    if (!file.open(QIODevice::ReadOnly))
        finding("cannot read", "args.rsp");
    const std::string bytes = bytesOf(file.readAll());
    std::vector<std::string> lines = linesOf(bytes);
    const bool parameters = !s.leAddParam.isEmpty();
    if (parameters && (lines.empty() || lines.back() != bytesOf(textfile::encode(s.leAddParam))))
        finding("additional parameters not last", bytes);

    // Line by line the words are those of the whole file: no quote crosses a line.
    Words joined;
    for (const std::string& line : lines) {
        const Words words = serverwords::split(line);
        joined.insert(joined.end(), words.begin(), words.end());
    }
    expectWords("a quote runs over a line end", bytes, joined);
    expectSameSplit(bytes);

    QStringList wads;
    for (const QString& entry : s.lbPwads) {
        if (!pwadlist::wadOf(entry).isEmpty())
            wads.append(pwadlist::wadOf(entry));
    }
    const QString cfg = dialect.hasOutputConfig() ? s.leOutput : s.leConfig;
    if (parameters)
        lines.pop_back();
    for (const std::string& line : lines) {
        const auto starts = [&line](const char* prefix) { return line.rfind(prefix, 0) == 0; };
        // The names a line of one of these options gives; an address is ASCII, its own bytes.
        const struct {
            const char* option;
            QStringList names;
        } options[] = {{"-cfg", {cfg}}, {"-waddir", {waddir}},   {"-iwad", {s.customIwad}},
                       {"-file", wads}, {"+exec", {s.leConfig}}, {"-ip", {s.leLocalIP}}};
        const QString text = textOf(line);
        const std::optional<QStringList> meant = serverfiles::lineArguments(text);
        const commandwords::Split split = commandwords::split(text);
        // What a load takes from the line is what the server gets.
        if (!meant || split.quoteOpen || split.words != *meant)
            finding("the reader means another line than the server gets", line);
        bool known = false;
        for (const auto& [option, names] : options) {
            if (!starts(option) || line.size() <= qstrlen(option) || line[qstrlen(option)] != ' ')
                continue;
            known = true;
            expectWords(option, line, named(option, names));
            QStringList back;
            for (qsizetype i = 1; i < meant->size(); ++i)
                back.append(textfile::decodePath(meant->at(i)));
            if (back != names)
                finding("a load gives other names back", line);
        }
        if (!known && (split.words.size() > 2 || line.find('"') != std::string::npos))
            finding("an option line of more than one value", line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Also makes the scratch folder current, where the response file is written.
    fuzz::writeInput(QStringLiteral("input.bin"), data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    expectSameSplit(input);

    ServerSettings s;
    s.cbIWAD = int(s.cbIWADItems.size()) - 1; // "Custom...": the IWAD is named as held
    QString waddir;
    for (std::size_t at = 0; at < input.size();) {
        std::size_t end = input.find('\xff', at);
        if (end == std::string::npos)
            end = input.size();
        const char kind = end > at ? input[at] : '\0';
        const QString value =
            end > at ? QString::fromUtf8(input.data() + at + 1, qsizetype(end - at - 1))
                     : QString();
        at = end + 1;
        switch (kind) {
        case 'c':
            s.leConfig = value;
            break;
        case 'o':
            s.leOutput = value;
            break;
        case 'i':
            s.customIwad = value;
            break;
        case 'p':
            s.lbPwads.append(value);
            break;
        case 'w':
            waddir = value;
            break;
        case 'l':
            s.leLocalIP = value;
            break;
        case 'a':
            s.leAddParam = value;
            break;
        default:
            break;
        }
    }

    for (const ServerDialect* dialect :
         {&ServerDialect::of(ServerVersion::V110), &ServerDialect::of(ServerVersion::V108)}) {
        try {
            serverfiles::checkFields(s, waddir, {}, *dialect);
        } catch (const ConvertError&) {
            continue; // refused, nothing is written
        }
        checkWritten(s, waddir, *dialect);
    }
    return 0;
}
