.* The main window and its parts.
:h1 res=192.Telvane: browsing the Skyrael: KVL catalogue
:i1.Telvane
:i1.main window
:p.Telvane lists every episode of the television series
:hp2.Skyrael&colon. KVL:ehp2., 176 episodes in seven seasons. Choose an
episode and its details open in the
:link reftype=hd res=401.episode information dialog:elink.&period.
:p.The main window holds:
:ul.
:li.the :link reftype=hd res=201.action bar:elink. with the :hp2.Exit:ehp2., :hp2.Episodes:ehp2. and
:hp2.Help:ehp2. pull-downs;
:li.the :link reftype=hd res=220.toolbar:elink., a second row of eleven picture buttons;
:li.an empty work area that offers the :link reftype=hd res=222.context menu:elink. when you click it with
the right mouse button.
:eul.
:p.Every command can also be reached from the keyboard; see
:link reftype=hd res=256.Keys help:elink.&period. To learn how this help window works, see
:link reftype=hd res=700.Using help:elink.&period.
:p.About the series itself, see :link reftype=hd res=600.The Skyrael: KVL series:elink.&period.

:h2 res=201.The action bar
:i1.action bar
:i1.menus
:p.The action bar across the top of the main window has three pull-downs.
:ul.
:li.:link reftype=hd res=210.Exit:elink.&colon. stepping through the catalogue, and leaving the program.
:li.:link reftype=hd res=211.Episodes:elink.&colon. one submenu per season, one item per episode.
:li.:link reftype=hd res=212.Help:elink.&colon. the notices and the two information dialogs.
:eul.
:p.Press F10 or Alt to move into the action bar, the arrow keys to move
between items, Enter to choose and Esc to step back. Underlined letters
choose an item directly.
:p.F1 in the action bar or a pull-down opens the first page of this help; on
:hp2.Exit:ehp2. it opens the page on ending the program. Each command has a
page of its own: follow the links above, or find it in
:hp2.Contents:ehp2. (under :hp2.Commands:ehp2. and :hp2.Dialogs:ehp2.) or in
the :hp2.Index:ehp2. by its name or its key.

:h3 res=210.The Exit pull-down
:i1.Exit pull-down
:p.The :hp2.Exit:ehp2. pull-down holds the four stepping commands and Exit:
:ul.
:li.:link reftype=hd res=301.Previous Episode:elink. (Ctrl+L)
:li.:link reftype=hd res=302.Next Episode:elink. (Ctrl+R)
:li.:link reftype=hd res=303.Previous Season:elink. (Ctrl+U)
:li.:link reftype=hd res=304.Next Season:elink. (Ctrl+D)
:li.:link reftype=hd res=30.Exit:elink. (F9)
:eul.

:h3 res=211.The Episodes pull-down
:i1.Episodes pull-down
:i1.seasons
:p.The :hp2.Episodes:ehp2. pull-down has one submenu for each of the seven
seasons. Each item starts with a running number and names one episode;
choosing it opens that episode's
:link reftype=hd res=401.information dialog:elink.&period.
:p.See :link reftype=hd res=311.Choosing an episode:elink. for the ways of getting there.

:h3 res=212.The Help pull-down
:i1.Help pull-down
:p.The :hp2.Help:ehp2. pull-down opens the program's notices and dialogs:
:ul.
:li.:link reftype=hd res=305.Useless Help Section:elink. (F2)
:li.:link reftype=hd res=306.Weasely Disclaimer:elink. (F3)
:li.:link reftype=hd res=307.The Info In This Program:elink. (F4)
:li.:link reftype=hd res=308.About The Program:elink. (F5)
:li.:link reftype=hd res=309.Shareware Notice:elink. (F6)
:li.:link reftype=hd res=310.Other Programs:elink. (F7)
:eul.
:p.This online help is opened with F1, from anywhere in the program.

:h2 res=220.The toolbar
:i1.toolbar
:i1.buttons
:p.The second row of the action bar is a toolbar of eleven picture buttons.
From left to right they give :hp2.Exit:ehp2., the help notice, the
disclaimer, the data notes, About, the shareware notice, Other Programs,
:hp2.Previous Episode:ehp2., :hp2.Next Episode:ehp2., :hp2.Next Season:ehp2. and
:hp2.Previous Season:ehp2.&period.
:p.Click a button to give its command. Rest the pointer on a button to see
its :link reftype=hd res=221.tooltip:elink.&period.

:h2 res=221.Tooltips
:i1.tooltips
:i1.tooltips, turning on and off
:p.When the pointer rests on a toolbar button, a small window below it names
the button's command. It goes away when the pointer leaves the button.
:p.:hp2.Turning tooltips off and on::ehp2. double-click the right mouse
button anywhere on the action bar. The same double-click turns them on
again. The setting lasts until the program ends.

:h2 res=222.The context menu
:i1.context menu
:i1.pop-up menu
:p.Click the work area of the main window with the right mouse button (or
press Shift+F10 or the Menu key) to open the context menu: at the pointer
for the mouse, at the middle of the work area for the keys. It offers the
whole :hp2.Episodes:ehp2. menu, the help commands, the four stepping commands
and :link reftype=hd res=30.Exit:elink.&period.

:h2 res=600.The Skyrael: KVL series
:i1.Skyrael: KVL
:i1.series
:p.:hp1.Skyrael: KVL:ehp1. follows the crew of the survey carrier
:hp1.Kestrel Vale:ehp1. through seven seasons of charting the drift worlds
beyond the Helion reach. Season 1 holds 25 episodes, seasons 3 to 6 hold 26
each, season 2 holds 22 and season 7 holds 25.
:p.Every episode is numbered by its season and its place in the season: 203
is the third episode of season 2. Season 1 starts at 101 and goes on at 103.
