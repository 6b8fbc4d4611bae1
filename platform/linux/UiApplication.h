#pragma once

// The stand-in's shared application, as far as the shell uses it: opening
// an outside link. Only the window backend hands links to the desktop (with
// xdg-open, run directly, never through a shell); otherwise a link is logged.
// Links other than http, https and mailto are refused either way.
class UiApplication
{
public:
    enum UrlMode
    {
        URL_LOG = 0,
        URL_OPEN = 1
    };

    // True when the link was passed on (logged or handed to xdg-open).
    static bool openUrl(char const* url);

    // The status bar's orientation (3: landscape right); there is no bar
    // on the desktop, so it is only remembered.
    static void setStatusBarOrientation(int orientation, bool animated);
    static int getStatusBarOrientation();

    static void setUrlMode(UrlMode mode);
    static UrlMode getUrlMode();
};
