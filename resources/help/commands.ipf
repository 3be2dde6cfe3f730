.* One page for every command of the program.
:h1 res=300.Commands
:i1.commands
:p.Each command can be given from the action bar, from the context menu,
from the toolbar (where it has a button) or with its key.
:ul.
:li.:link reftype=hd res=311.Choosing an episode:elink.
:li.:link reftype=hd res=301.Previous Episode:elink., :link reftype=hd res=302.Next Episode:elink.,
:link reftype=hd res=303.Previous Season:elink., :link reftype=hd res=304.Next Season:elink.
:li.:link reftype=hd res=305.Useless Help Section:elink., :link reftype=hd res=306.Weasely Disclaimer:elink.,
:link reftype=hd res=307.The Info In This Program:elink.
:li.:link reftype=hd res=308.About The Program:elink., :link reftype=hd res=309.Shareware Notice:elink.,
:link reftype=hd res=310.Other Programs:elink.
:li.:link reftype=hd res=30.Exit:elink.
:eul.

:h2 res=30.Exit
:i1.Exit
:i1.ending the program
:i1.F9
:p.:hp2.Exit:ehp2. (F9) ends Telvane. Before the window closes, two notices
appear: a short farewell from Quill-Moth Incorporated and then the
:link reftype=hd res=309.shareware notice:elink.&period. Press Enter or click
:hp2.OK:ehp2. on each.
:p.Closing the main window from its system menu, with Alt+F4 or with the
host window's close button ends the program without the notices.

:h2 res=311.Choosing an episode
:i1.episodes, choosing
:p.Open :hp2.Episodes:ehp2. on the action bar (or in the context menu),
then the season, then the episode. The
:link reftype=hd res=401.episode information dialog:elink. opens with its
details.
:p.The episode you chose becomes the starting point of the four stepping
commands.

:h2 res=301.Previous Episode
:i1.Previous Episode
:i1.Ctrl+L
:p.:hp2.Previous Episode:ehp2. (Ctrl+L) opens the episode before the last
one shown. Before the first episode of the catalogue comes the last one.
:p.Nothing shown yet? The command starts from the first episode.

:h2 res=302.Next Episode
:i1.Next Episode
:i1.Ctrl+R
:p.:hp2.Next Episode:ehp2. (Ctrl+R) opens the episode after the last one
shown. After the last episode of season 7 comes the first of season 1.

:h2 res=303.Previous Season
:i1.Previous Season
:i1.Ctrl+U
:p.:hp2.Previous Season:ehp2. (Ctrl+U) opens the first episode of the season
before the one last shown; before season 1 comes season 7.

:h2 res=304.Next Season
:i1.Next Season
:i1.Ctrl+D
:p.:hp2.Next Season:ehp2. (Ctrl+D) opens the first episode of the next
season; after season 7 comes season 1.

:h2 res=305.Useless Help Section
:i1.help notice
:i1.F2
:p.:hp2.Useless Help Section:ehp2. (F2) shows a short
:link reftype=hd res=75.notice:elink. with the basics of the program and a
pointer to this online help.

:h2 res=306.Weasely Disclaimer
:i1.disclaimer
:i1.F3
:p.:hp2.Weasely Disclaimer:ehp2. (F3) shows who owns the series and its
names, in a :link reftype=hd res=75.notice:elink.&period.

:h2 res=307.The Info In This Program
:i1.data notes
:i1.F4
:p.:hp2.The Info In This Program:ehp2. (F4) explains the marker
:link reftype=hd res=501.< Data Not Available >:elink. that stands in
fields whose facts were not known.

:h2 res=308.About The Program
:i1.About
:i1.F5
:p.:hp2.About The Program:ehp2. (F5) opens the
:link reftype=hd res=402.About dialog:elink.&period.

:h2 res=309.Shareware Notice
:i1.shareware notice
:i1.F6
:p.:hp2.Shareware Notice:ehp2. (F6) shows the author's request and address
in a :link reftype=hd res=75.notice:elink.&period. The same notice closes the
:link reftype=hd res=30.Exit:elink. command.

:h2 res=310.Other Programs
:i1.Other Programs
:i1.F7
:p.:hp2.Other Programs:ehp2. (F7) opens the
:link reftype=hd res=403.Other Programs dialog:elink.&period.
