#pragma once

#include "support/AppFixture.h"
#include "support/XTools.h"

// The window menu's "О программе", as the menu sends it, then a real Return on the
// About box, which takes the keyboard by itself; waits until the box has gone and the
// main window has the keyboard back.
inline void aboutOkByKey(AppFixture& app)
{
    QTRY_VERIFY(app.form->isActiveWindow());
    app.chooseAbout();
    QTRY_VERIFY(app.about->isActiveWindow());
    xSend({QStringLiteral("Return")}); // the box is gone before the key's release
    QTRY_VERIFY(!app.about->isVisible() && app.form->isActiveWindow());
}
