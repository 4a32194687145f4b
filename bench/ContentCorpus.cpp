/*
 * Builds documents out of word tables: nouns and adjectives fill five sentence patterns, sentences
 * make paragraphs, and the text is wrapped as RTF and sometimes packed into an archive.
 * WriteContentCorpus walks a generated catalog folder by folder, renames the entries to fit the
 * new contents, writes the files and saves the catalog last, once the names are final. Text is
 * UTF-8 until Rtf converts it to code page 1251, while catalog names are 1251 and become UTF-8 for
 * the disk. One random engine picks lengths and the seed of each document, so an added or moved
 * draw changes what follows it.
 */
#include "ContentCorpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "catalog/NativeFolderPath.h"
#include "support/CatalogGenerator.h"
#include "support/RarWriter.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {
namespace {

namespace fs = std::filesystem;

// Nouns in the forms a text uses them: nominative, genitive, dative, accusative,
// instrumental, prepositional, nominative plural, genitive plural.
const std::vector<std::vector<const char*>> kNouns = {
    {"кровля", "кровли", "кровле", "кровлю", "кровлей", "кровле", "кровли", "кровель"},
    {"нагрузка", "нагрузки", "нагрузке", "нагрузку", "нагрузкой", "нагрузке", "нагрузки",
     "нагрузок"},
    {"конструкция", "конструкции", "конструкции", "конструкцию", "конструкцией", "конструкции",
     "конструкции", "конструкций"},
    {"огнестойкость", "огнестойкости", "огнестойкости", "огнестойкость", "огнестойкостью",
     "огнестойкости", "огнестойкости", "огнестойкостей"},
    {"фундамент", "фундамента", "фундаменту", "фундамент", "фундаментом", "фундаменте",
     "фундаменты", "фундаментов"},
    {"бетон", "бетона", "бетону", "бетон", "бетоном", "бетоне", "бетоны", "бетонов"},
    {"арматура", "арматуры", "арматуре", "арматуру", "арматурой", "арматуре", "арматуры",
     "арматур"},
    {"покрытие", "покрытия", "покрытию", "покрытие", "покрытием", "покрытии", "покрытия",
     "покрытий"},
    {"здание", "здания", "зданию", "здание", "зданием", "здании", "здания", "зданий"},
    {"основание", "основания", "основанию", "основание", "основанием", "основании", "основания",
     "оснований"},
    {"стена", "стены", "стене", "стену", "стеной", "стене", "стены", "стен"},
    {"перекрытие", "перекрытия", "перекрытию", "перекрытие", "перекрытием", "перекрытии",
     "перекрытия", "перекрытий"},
    {"водоотвод", "водоотвода", "водоотводу", "водоотвод", "водоотводом", "водоотводе",
     "водоотводы", "водоотводов"},
    {"уклон", "уклона", "уклону", "уклон", "уклоном", "уклоне", "уклоны", "уклонов"},
    {"грунт", "грунта", "грунту", "грунт", "грунтом", "грунте", "грунты", "грунтов"},
    {"расчёт", "расчёта", "расчёту", "расчёт", "расчётом", "расчёте", "расчёты", "расчётов"},
    {"требование", "требования", "требованию", "требование", "требованием", "требовании",
     "требования", "требований"},
    {"кирпич", "кирпича", "кирпичу", "кирпич", "кирпичом", "кирпиче", "кирпичи", "кирпичей"},
    {"изоляция", "изоляции", "изоляции", "изоляцию", "изоляцией", "изоляции", "изоляции",
     "изоляций"},
    {"сооружение", "сооружения", "сооружению", "сооружение", "сооружением", "сооружении",
     "сооружения", "сооружений"},
    {"прочность", "прочности", "прочности", "прочность", "прочностью", "прочности", "прочности",
     "прочностей"},
    {"отопление", "отопления", "отоплению", "отопление", "отоплением", "отоплении", "отопления",
     "отоплений"},
    {"вентиляция", "вентиляции", "вентиляции", "вентиляцию", "вентиляцией", "вентиляции",
     "вентиляции", "вентиляций"},
    {"осадка", "осадки", "осадке", "осадку", "осадкой", "осадке", "осадки", "осадок"},
};
// Adjectives agreeing with the nouns above only roughly, as a generator may; masculine,
// feminine and neuter nominative, then genitive feminine and plural nominative.
const std::vector<std::vector<const char*>> kAdjectives = {
    {"снеговой", "снеговая", "снеговое", "снеговой", "снеговые"},
    {"ветровой", "ветровая", "ветровое", "ветровой", "ветровые"},
    {"несущий", "несущая", "несущее", "несущей", "несущие"},
    {"железобетонный", "железобетонная", "железобетонное", "железобетонной", "железобетонные"},
    {"рулонный", "рулонная", "рулонное", "рулонной", "рулонные"},
    {"расчётный", "расчётная", "расчётное", "расчётной", "расчётные"},
    {"нормативный", "нормативная", "нормативное", "нормативной", "нормативные"},
    {"предельный", "предельная", "предельное", "предельной", "предельные"},
    {"временный", "временная", "временное", "временной", "временные"},
    {"наружный", "наружная", "наружное", "наружной", "наружные"},
};
const char* const kVerbs[] = {"определяется",   "принимается", "учитывается",     "допускается",
                              "проектируется",  "следует",     "выполняется",     "назначается",
                              "обеспечивается", "проверяется", "устанавливается", "рассчитывается"};
const char* const kLinks[] = {"для", "при", "на", "в", "по", "от", "с учётом", "в зависимости от"};

// The corpus's words appear with Zipf-like frequencies: the first ones far more often.
std::size_t Skewed(std::mt19937& rng, std::size_t n) {
    // Cubing a uniform number pushes it towards 0. With the 24 nouns, x = 0.5 gives 24 * 0.125 =
    // 3, so half of the draws land on indices 0 to 2, and index 0 alone gets about 35 %.
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double x = u(rng);
    // Keeps the index in range should the product round up to n. n must be at least 1, since n - 1
    // would wrap around at 0.
    return std::min(n - 1, static_cast<std::size_t>(static_cast<double>(n) * x * x * x));
}

// The first letter as a capital (a Cyrillic letter is two bytes of UTF-8).
std::string Capitalized(const std::string& s) {
    // `s` must not be empty: the substr(n) below would then start past its end and throw.
    const std::size_t n = (static_cast<unsigned char>(s[0]) & 0x80) ? 2 : 1;
    // In code page 1251 the letters а to я are 0xE0 to 0xFF and their capitals lie 0x20 lower, as
    // in ASCII: к is 0xEA and becomes 0xCA. A letter that is already a capital falls outside both
    // ranges and is kept. So is ё (0xB8), with which no word of the tables begins.
    unsigned char c = static_cast<unsigned char>(Utf8ToCp1251(s.substr(0, n))[0]);
    if (c >= 0xE0 || (c >= 'a' && c <= 'z'))
        c = static_cast<unsigned char>(c - 0x20);
    return Cp1251ToUtf8(std::string(1, static_cast<char>(c))) + s.substr(n);
}

// A sentence about the nouns of `topic` (indices into kNouns): a document keeps to a few
// subjects, so that a word is found in some documents and not in all.
std::string Sentence(std::mt19937& rng, const std::vector<std::size_t>& topic) {
    // `form` is a column of kNouns, 0 to 7. Each call draws anew, so one sentence may name the
    // same noun twice. `topic` must not be empty, and its first entries are favoured: of six, the
    // first is taken about 55 % of the time.
    auto noun = [&](std::size_t form) {
        return std::string(kNouns[topic[Skewed(rng, topic.size())]][form]);
    };
    // `form` is a column of kAdjectives, 0 to 4; unlike the nouns, the rows are equally likely.
    auto adjective = [&](std::size_t form) {
        return std::string(kAdjectives[rng() % kAdjectives.size()][form]);
    };
    std::string s;
    // Each pattern asks for the form its fixed words govern: genitive (1) after "Расчёт" and
    // "Значение", dative (2) after "Требования к", instrumental (4) after "с".
    switch (rng() % 5) {
        case 0:
            s = adjective(1) + " " + noun(0) + " " + kVerbs[rng() % std::size(kVerbs)] + " " +
                kLinks[rng() % std::size(kLinks)] + " " + noun(5);
            break;
        case 1:
            s = "Расчёт " + noun(1) + " " + kVerbs[rng() % std::size(kVerbs)] + " " +
                kLinks[rng() % std::size(kLinks)] + " " + noun(1) + " и " + noun(1);
            break;
        case 2:
            s = noun(6) + " " + adjective(4) + " " + kVerbs[rng() % std::size(kVerbs)] + " с " +
                noun(4);
            break;
        case 3:
            s = "Требования к " + noun(2) + " " + adjective(3) + " " + noun(1) + " " +
                kVerbs[rng() % std::size(kVerbs)] + " по таблице " + std::to_string(rng() % 40 + 1);
            break;
        default:
            s = "Значение " + noun(1) + " " + kVerbs[rng() % std::size(kVerbs)] + " не менее " +
                std::to_string(rng() % 900 + 10) + " мм";
            break;
    }
    return Capitalized(s) + ".";
}

// RTF as word processors of the time wrote it: code page 1251, Cyrillic as \'xx escapes.
std::string Rtf(const std::string& utf8) {
    // The code page and the font's charset 204 (Russian) tell a reader how to decode the \'xx
    // bytes. The space after \fs24 ends that control word and is not text; the outer brace stays
    // open until the end of the function.
    std::string out =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}}"
        "{\\colortbl;\\red0\\green0\\blue0;}{\\info{\\author Nemra}}\n\\f0\\fs24 ";
    static const char hex[] = "0123456789abcdef";
    // The bytes must be unsigned: as a signed char a Cyrillic letter would be negative, fail the
    // test against 0x80 and go out unescaped.
    for (unsigned char c : Utf8ToCp1251(utf8)) {
        if (c == '\n') {
            // The line break ends the control word; a Latin letter or digit directly after \par
            // would be read as part of it.
            out += "\\par\n";
        } else if (c == '\\' || c == '{' || c == '}') {
            // These three characters are RTF syntax and stand for themselves only after a
            // backslash.
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x80) {
            // Two hex digits, high half first: к, 0xEA, becomes \'ea.
            out += "\\'";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += "\\par\n}\n";
    return out;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // A failed open also leaves the stream in a failed state, so one check covers both it and a
    // write that reported an error.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string WithExtension(const std::string& name1251, const char* extension) {
    // Only the last extension is replaced: "a.b.doc" becomes "a.b.rtf", and a name without a dot
    // just gets the extension added.
    const std::size_t dot = name1251.rfind('.');
    return (dot == std::string::npos ? name1251 : name1251.substr(0, dot)) + extension;
}

}  // namespace

std::string CorpusText(std::size_t chars, unsigned seed) {
    std::mt19937 rng(seed);
    // Six subjects a document, the first nouns of the list the most common.
    std::vector<std::size_t> topic;
    // Ends because the table holds more than six nouns; a repeated draw is dropped and drawn
    // again.
    while (topic.size() < 6) {
        const std::size_t n = Skewed(rng, kNouns.size());
        if (std::find(topic.begin(), topic.end(), n) == topic.end())
            topic.push_back(n);
    }
    std::string text;
    std::size_t length = 0;
    std::size_t inParagraph = 0;
    // Only whole sentences are added, so the text may run past `chars`; 0 gives an empty text.
    while (length < chars) {
        const std::string s = Sentence(rng, topic);
        text += s;
        // Spaces, digits and full stops are one byte and count as half, so the estimate runs
        // slightly low: 60 letters, 6 spaces and a full stop are 127 bytes and count as 64.
        length += s.size() / 2 + 1;  // about two bytes a character
        // The limit is drawn again after each sentence, not once a paragraph: a paragraph ends at
        // its third sentence with a chance of 1 in 5, at its fourth with 2 in 5, and at the
        // seventh for certain.
        if (++inParagraph >= 3 + rng() % 5) {
            text += '\n';
            inParagraph = 0;
        } else {
            text += ' ';
        }
    }
    return text;
}

std::size_t WriteContentCorpus(const std::string& dir, std::size_t fileCount, unsigned seed) {
    Catalog catalog;
    GenerateCatalog(catalog, fileCount, seed);
    catalog.SetName(Utf8ToCp1251(dir));
    std::mt19937 rng(seed);
    std::size_t bytes = 0;
    std::size_t n = 0;
    for (CatalogFolder* folder : catalog.folders) {
        std::vector<std::string> names;
        // The files of a folder skipped here are neither renamed nor written, but stay in the
        // saved catalog.
        if (!NativeNamesBelowRoot(*folder, names))
            continue;
        fs::path path = dir;
        for (const std::string& name : names)
            path /= name;
        fs::create_directories(path);
        for (CatalogFile& file : folder->files) {
            // `n` runs on across folders, so the archives are the 4th, 8th, 12th file and so on of
            // the whole walk, not of each folder.
            const bool archive = n++ % 4 == 3;
            // Must come before the name is checked and used for the path below, so that the disk
            // and the catalog agree on the extension.
            folder->SetName(file,
                            WithExtension(std::string(file.Name()), archive ? ".rar" : ".rtf"));
            file.flags = 0;
            // 2 000 to 8 000 characters a document: a few pages.
            const auto chars = [&] { return std::size_t{2000} + rng() % 6000; };
            std::string data;
            if (archive) {
                RarWriter rar;
                const std::size_t entries = 1 + rng() % 3;
                for (std::size_t e = 0; e < entries; ++e)
                    rar.AddFile("part" + std::to_string(e + 1) + ".rtf",
                                Rtf(CorpusText(chars(), static_cast<unsigned>(rng()))));
                data = rar.Build();
            } else {
                data = Rtf(CorpusText(chars(), static_cast<unsigned>(rng())));
            }
            // Tested only after the contents are made, so a skipped file uses up the same random
            // draws as a written one and the later files do not change. It keeps its catalog entry
            // but has no file on disk.
            if (!IsPathComponent(file.Name()))
                continue;
            WriteFile(path / Cp1251ToUtf8(file.Name()), data);
            // Counts the finished documents and archives, not the text inside the archives nor the
            // catalog saved at the end.
            bytes += data.size();
        }
    }
    // Names changed their extensions: back into name order, as a save sorts them.
    SaveCatalog(catalog, (fs::path(dir) / "corpus.nm").string());
    return bytes;
}

}  // namespace nemra
