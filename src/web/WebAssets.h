#pragma once

#include <string_view>

namespace nemra::web {

// A file of the page compiled into the program: the HTML, the script, the styles, the pictures.
struct WebAsset {
    std::string_view name;
    std::string_view type;
    std::string_view data;
};

// The asset named `name` ("app.js"), or null.
const WebAsset* FindAsset(std::string_view name);

}  // namespace nemra::web
