#!/usr/bin/env bash
# How much of real documents' text content search finds: gathers real documents that no one
# here wrote (PDFs of Debian's documentation packages; Russian and English texts of packages
# written out by real office software as .doc, .docx, .odt, .rtf and PDF; plain text in five
# encodings), then for each compares the terms the index takes from it with those of the
# reference extractor of its format, through the index's own tokenizer and stemmer
# (bench/nemra-words), and prints recall and precision per format. Then it catalogues the
# documents, builds their index and counts the documents that a few queries find. Usage:
#   bench/measure-words.sh BUILD-DIR WORK-DIR
# BUILD-DIR is a normal build (nemra-cli, nemra-words). WORK-DIR receives the documents
# (corpus/), the reference texts (reference/) and the figures (results.tsv, queries.tsv); the
# documents are made only once, so a second run measures another build on the same files.
# What it needs is installed by hand, never by the build (as root: apt-get install
#   libreoffice-writer-nogui abiword pandoc poppler-utils docx2txt odt2txt man-db
#   debian-faq-ru maint-guide-ru ubuntu-packaging-guide-pdf-ru instead-doc-ru
#   debian-reference-en kicad-doc-ru doublecmd-help-ru libreoffice-help-ru manpages-ru
#   fortunes-ru).
# References: pdftotext for PDF, LibreOffice's text export for .doc and .rtf, docx2txt for
# .docx, odt2txt for .odt, and for plain text the text itself, decoded from its known encoding.
set -euo pipefail
if [ $# -ne 2 ]; then
    sed -n '2,/^set -/p' "$0" | sed '$d' >&2
    exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
words=$build/bench/nemra-words
cli=$build/src/cli/nemra-cli
[ -x "$cli" ] || cli=$(find "$build" -name nemra-cli -type f -perm -u+x | head -n 1)
for tool in soffice abiword pandoc pdftotext docx2txt odt2txt man iconv; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
[ -x "$words" ] && [ -x "$cli" ] || { echo "$build has no nemra-words or nemra-cli" >&2; exit 2; }

corpus=$work/corpus
reference=$work/reference
profile=$work/lo-profile  # LibreOffice's own, so that no other instance is disturbed
scratch=$work/scratch

soffice_to() {  # FILTER OUTDIR FILE...
    local filter=$1 out=$2
    shift 2
    soffice -env:UserInstallation=file://$profile --headless --norestore \
        --convert-to "$filter" --outdir "$out" "$@" >/dev/null 2>&1
}

gather() {
    rm -rf "$corpus" "$reference" "$scratch"
    mkdir -p "$corpus"/{pdf,doc,docx,odt,rtf,txt} "$scratch"
    # PDFs as Debian ships them.
    local p
    for p in /usr/share/doc/debian/FAQ/debian-faq.ru.pdf.gz \
        /usr/share/doc/maint-guide-ru/maint-guide.ru.pdf \
        /usr/share/doc/ubuntu-packaging-guide-pdf-ru/ubuntu-packaging-guide.pdf.gz \
        /usr/share/doc/instead/manual/pdf/ru/modules3-ru.pdf \
        /usr/share/doc/instead/manual/pdf/ru/stead3-ru.pdf \
        /usr/share/debian-reference/debian-reference.en.pdf; do
        case $p in
            *.gz) gzip -dc "$p" >"$corpus/pdf/$(basename "$p" .gz)" ;;
            *) cp "$p" "$corpus/pdf/" ;;
        esac
    done
    # HTML written out by LibreOffice in every format it writes.
    local html=(/usr/share/doublecmd/doc/ru/cmds.html
        /usr/share/doublecmd/doc/ru/configuration.html
        /usr/share/doublecmd/doc/ru/faq.html
        /usr/share/doc/kicad/help/ru/getting_started_in_kicad.html
        /usr/share/libreoffice/help/ru/text/shared/guide/convertfilters.html)
    local f
    for f in "${html[@]}"; do
        cp "$f" "$scratch/lo-$(basename "$f")"
    done
    soffice_to 'doc:MS Word 97' "$corpus/doc" "$scratch"/lo-*.html
    soffice_to 'docx:MS Word 2007 XML' "$corpus/docx" "$scratch"/lo-*.html
    soffice_to 'odt' "$corpus/odt" "$scratch"/lo-*.html
    soffice_to 'rtf:Rich Text Format' "$corpus/rtf" "$scratch"/lo-*.html
    soffice_to 'pdf' "$corpus/pdf" "$scratch"/lo-*.html
    # AbiWord.
    for f in /usr/share/doublecmd/doc/ru/help.html /usr/share/doublecmd/doc/ru/lua.html \
        /usr/share/doublecmd/doc/ru/multiarc.html; do
        local base=abi-$(basename "$f" .html)
        for to in rtf docx odt; do
            abiword --to="$to" -o "$corpus/$to/$base.$to" "$f" >/dev/null 2>&1
        done
    done
    # pandoc, from manual pages.
    for f in /usr/share/man/ru/man7/tcp.7.gz /usr/share/man/ru/man7/capabilities.7.gz; do
        local base=pandoc-$(basename "$f" .gz)
        gzip -dc "$f" >"$scratch/$base.man"
        for to in docx odt rtf; do
            pandoc -s -f man -t "$to" -o "$corpus/$to/$base.$to" "$scratch/$base.man"
        done
    done
    # The demo library's Word document.
    cp "$(dirname "$0")/../tools/demo/gost-21-501-93.doc" "$corpus/doc/"
    # Plain text in the encodings Russian texts come in: two texts each.
    local sources=(/usr/share/games/fortunes/ru/love /usr/share/games/fortunes/ru/polit
        /usr/share/games/fortunes/ru/knowledge /usr/share/games/fortunes/ru/education
        /usr/share/games/fortunes/ru/murphy)
    local manuals=(man5/proc.5 man7/cgroups.7 man7/ip.7 man7/socket.7 man7/cpuset.7)
    local encodings=(CP1251 CP866 KOI8-R UTF-16LE UTF-8)
    local i
    for i in 0 1 2 3 4; do
        local enc=${encodings[$i]}
        local low=$(echo "$enc" | tr 'A-Z' 'a-z')
        LANG=C.UTF-8 MANWIDTH=80 man -l "/usr/share/man/ru/${manuals[$i]}.gz" 2>/dev/null | col -b \
            >"$scratch/man-$i.txt"
        for pair in "fortune-$(basename "${sources[$i]}"):${sources[$i]}" \
            "man-$(basename "${manuals[$i]}"):$scratch/man-$i.txt"; do
            local name=${pair%%:*} from=${pair#*:}
            local to=$corpus/txt/$name.$low.txt
            if [ "$enc" = UTF-16LE ]; then
                { printf '\xff\xfe'; iconv -c -f UTF-8 -t UTF-16LE "$from"; } >"$to"
            else
                iconv -c -f UTF-8 -t "$enc" "$from" >"$to"
            fi
        done
    done
    references
}

references() {
    mkdir -p "$reference"/{pdf,doc,docx,odt,rtf,txt}
    local f
    for f in "$corpus"/pdf/*.pdf; do
        pdftotext -enc UTF-8 "$f" "$reference/pdf/$(basename "$f").txt"
    done
    for kind in doc rtf; do
        soffice_to 'txt:Text (encoded):UTF8' "$scratch/$kind" "$corpus/$kind"/*
        for f in "$corpus/$kind"/*; do
            local b=$(basename "$f")
            mv "$scratch/$kind/${b%.*}.txt" "$reference/$kind/$b.txt"
        done
    done
    for f in "$corpus"/docx/*.docx; do
        docx2txt "$f" - >"$reference/docx/$(basename "$f").txt" 2>/dev/null
    done
    for f in "$corpus"/odt/*.odt; do
        # Without the names of its pictures, which are no text of the document.
        odt2txt --encoding=UTF-8 "$f" 2>/dev/null | sed 's/\[-- Image: [^]]* --\]//g' \
            >"$reference/odt/$(basename "$f").txt"
    done
    for f in "$corpus"/txt/*.txt; do
        local enc=${f%.txt}
        enc=${enc##*.}
        if [ "$enc" = utf-16le ]; then
            tail -c +3 "$f" | iconv -f UTF-16LE -t UTF-8 >"$reference/txt/$(basename "$f").txt"
        else
            iconv -f "$enc" -t UTF-8 "$f" >"$reference/txt/$(basename "$f").txt"
        fi
    done
}

[ -d "$reference" ] || gather

# Per document, then per format: the terms both hold over the reference's (recall) and over
# ours (precision), summed over the format's documents.
results=$work/results.tsv
printf 'format\tdocument\tstatus\tours\treference\tboth\trecall\tprecision\treason\n' >"$results"
for kind in pdf doc docx odt rtf txt; do
    for f in "$corpus/$kind"/*; do
        printf '%s\t%s\t%s\n' "$kind" "$(basename "$f")" \
            "$("$words" "$f" "$reference/$kind/$(basename "$f").txt")" >>"$results"
    done
done
echo "per document: $results"
awk -F'\t' 'NR > 1 {
        n[$1]++; ours[$1] += $4; ref[$1] += $5; both[$1] += $6
        if (!($1 in low) || $7 < low[$1]) low[$1] = $7
        if ($3 != "ok") bad[$1]++
        N++; O += $4; R += $5; B += $6
    }
    END {
        printf "%-6s %5s %8s %8s %11s %9s\n", "format", "docs", "recall", "precision", "min recall", "not ok"
        for (k in n)
            printf "%-6s %5d %8.4f %8.4f %11.4f %9d\n", k, n[k], both[k] / ref[k], both[k] / ours[k], low[k], bad[k]
        printf "%-6s %5d %8.4f %8.4f\n", "all", N, B / R, B / O
    }' "$results" | sort -k1,1

# The queries: documents found in the whole corpus, catalogued and indexed afresh.
catalog=$corpus/words.nm
rm -rf "$catalog" "$corpus/words.idx" "$corpus/words.txt" "$corpus/words.rtf"
"$cli" read "$catalog" . --recursive >/dev/null
"$cli" index "$catalog" >/dev/null 2>"$work/index-failures.txt" || true
queries=$work/queries.tsv
: >"$queries"
for q in 'емкость' 'ёмкость' 'еще' 'ещё' 'имен' 'имён' 'путем' 'путём' 'щелкните' 'щёлкните' \
    '"по атрибутам"' 'соавторы' 'горизонтальном' 'взаимодействовать' 'zeroconf' 'forwarding' \
    '"debian almquist shell"' 'hyperlink' 'aptget' '"apt-get"'; do
    found=$("$cli" search "$catalog" "$q" --text 2>/dev/null | grep -c $'\t' || true)
    printf '%s\t%s\n' "$q" "$found" >>"$queries"
done
echo "queries (documents found):"
column -t -s $'\t' "$queries"
