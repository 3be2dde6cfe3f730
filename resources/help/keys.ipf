.* Keys help: the panel the main window names for its keys.
:h1 res=256.Keys help
:i1.keys
:i1.keyboard
:i1.shortcut keys
:p.:hp2.Anywhere in Telvane:ehp2.
:ul.
:li.:hp4.F1:ehp4.&colon. help for what you are doing
:li.:hp4.F2:ehp4. to :hp4.F7:ehp4.&colon. the notices and dialogs of the
:link reftype=hd res=212.Help pull-down:elink.
:li.:hp4.F9:ehp4.&colon. :link reftype=hd res=30.Exit:elink.
:li.:hp4.Ctrl+L:ehp4., :hp4.Ctrl+R:ehp4.&colon. previous and next episode
:li.:hp4.Ctrl+U:ehp4., :hp4.Ctrl+D:ehp4.&colon. previous and next season
:li.:hp4.F10:ehp4. or :hp4.Alt:ehp4.&colon. into the action bar and out again
:li.:hp4.Shift+F10:ehp4.&colon. the context menu
:li.:hp4.Shift+Esc:ehp4. or :hp4.Alt+Space:ehp4.&colon. the system menu (most window managers
keep Alt+Space for their own window menu; Shift+Esc always reaches Telvane);
:hp4.Alt+F4:ehp4. closes the window
:eul.
:p.:hp2.In menus:ehp2.
:ul.
:li.Arrow keys move; :hp4.Enter:ehp4. chooses; :hp4.Esc:ehp4. steps back
:li.Underlined letters and digits choose an item at once
:eul.
:p.:hp2.In dialogs and notices:ehp2.
:ul.
:li.:hp4.Enter:ehp4. or :hp4.Esc:ehp4. closes them
:eul.
:p.The keys of this help window are listed under
:link reftype=hd res=703.Help window keys:elink.&period.
