// The KML text rule: whatever the bytes, the escaped text is valid UTF-8 with none of the
// characters XML 1.0 forbids and no markup characters left bare.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileconv/xml_text.h"
#include "well_formed_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string out = korimba::xmlEscape(text);
    for (std::size_t i = 0; i < out.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = korimba::fuzz::utf8Sequence(out, i, cp);
        if (n == 0)
            std::abort();  // not UTF-8
        if (!korimba::fuzz::xmlCharacter(cp) || cp == '<' || cp == '>' || cp == '"' || cp == '\'')
            std::abort();
        if (cp == '&') {
            static const char* const entities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
            bool entity = false;
            for (const char* e : entities)
                entity = entity || out.compare(i, std::string(e).size(), e) == 0;
            if (!entity)
                std::abort();
        }
        i += n;
    }
    return 0;
}
