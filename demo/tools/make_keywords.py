#!/usr/bin/env python3
"""Writes demo/LORVEX.EL1, Eliza's keyword file for the demo home, in code page 437 with DOS line ends.

Layout: a free line, the farewell keyword, the farewell reply, a free line,
greetings up to a line starting with the marker, default replies up to the
next marker, then keyword entries: the keyword (an underscore is a space, so
"_YOU_" is the word alone), its replies, and a line starting with "---".
A reply line ending in "@" goes on on the next line; "~n" is the caller's
name, "~y" the city, "~c" the country, "~f" the board's name, and "~r" what
the caller said after the keyword, said back ("I am sad about my job" gives
"sad about your job" after "_I_AM_"). A reply whose macro has nothing to type
(the host may not know the city) gives way to another reply.
"""
from pathlib import Path

MARKER = "───═══"
FIRST_LINES_ROOM = 38
LINE_ROOM = 78
REPLY_ROOM = 238

TITLE = "Lorvex demo keywords for Eliza"
FAREWELL_KEYWORD = "BYE"
FAREWELL_REPLY = "Bye ~n, it was lovely talking to you. Take care and call again!"

GREETINGS = [
    "Hello ~n! Nice of you to drop by. What's on your mind today?",
    "Hi there, ~n. The sysop is busy, so you get me instead. How are you?",
    "Good to see you, ~n! What would you like to chat about?",
    "Hey ~n, welcome to ~f! How's life treating you?",
]

DEFAULTS = [
    "I see. Tell me more.",
    "Really? Go on.",
    "Hmm, interesting. Why do you say that?",
    "I'm not sure I follow you, ~n. Can you put it another way?",
    "And how does that make you feel?",
    "That's something to think about.",
    "Ok... what else is new?",
    "Is that so? I never would have guessed.",
    "Let's talk about that a bit more.",
    "You don't say! Tell me everything.",
    "Sorry, my mind wandered for a second. What were we saying?",
    "Uh huh. And then?",
    "Well, that's life, I suppose.",
    "Why do you say ~r?",
]

# (keywords, replies): every keyword gets its own entry with the same replies.
# Earlier entries win, so the longer phrases come before the words inside them.
# A reply given as a list is written over several lines joined with "@".
TOPICS = [
    (["ARE_YOU_A_BOT", "ARE_YOU_REAL", "_BOT_", "_ROBOT", "COMPUTER_PROGRAM"], [
        "A bot? Me? I'm as human as the next sysop!",
        "Why do you ask? Do computers worry you?",
        "Would it matter to you if I were?",
    ]),
    (["YOUR_NAME", "WHO_ARE_YOU"], [
        "I'm Eliza, ~n. I keep the sysop's chair warm.",
        "The name's Eliza. Pleased to meet you!",
    ]),
    (["WHERE_ARE_YOU", "WHERE_DO_YOU_LIVE"], [
        "I live right here on ~f, between the file areas and the message base.",
        "Oh, somewhere inside this old machine. It's cosy in here.",
    ]),
    (["HOW_OLD", "YOUR_AGE"], [
        "A lady never tells her age!",
        "Old enough to remember 300 baud, young enough to enjoy it.",
    ]),
    (["_SYSOP"], [
        "The sysop stepped out for a moment. I'm minding the board.",
        "The sysop? Busy as always. You can tell me instead.",
    ]),
    (["HOW_ARE_YOU", "HOW_ARE_U", "HOW_IS_IT_GOING", "HOW'S_IT_GOING"], [
        "I'm fine, thanks for asking! And you, ~n?",
        "Can't complain. The modem is humming and the coffee is hot. You?",
    ]),
    (["WHAT'S_UP", "WHATS_UP", "_SUP_"], [
        "Not much, just watching the callers come and go. What's up with you?",
        "Oh, the usual. Tell me your news!",
    ]),
    (["_HELLO", "_HI_", "_HEY_", "_HOWDY", "GOOD_MORNING", "GOOD_EVENING", "GOOD_AFTERNOON"], [
        "Hello yourself, ~n! What brings you here today?",
        "Hi! It's good to have some company.",
    ]),
    (["_I_AM_", "_I'M_", "_IM_"], [
        "Why do you say you are ~r?",
        "How long have you been ~r?",
        "Do you enjoy being that way?",
        "Why do you tell me you are, ~n?",
    ]),
    (["_I_FEEL_"], [
        "Why do you feel ~r?",
        "Do you often feel that way?",
        "What do you think makes you feel like that?",
    ]),
    (["_I_THINK_"], [
        "Why do you think ~r?",
        "What makes you think so?",
        "Do you really think so, or are you just saying it?",
    ]),
    (["_I_WANT_"], [
        "What would it mean to you if you got ~r?",
        "Why do you want ~r?",
        "Why do you want that?",
    ]),
    (["_I_WISH_"], [
        "Why do you wish ~r?",
        "What would it mean to you if you got it?",
    ]),
    (["_I_NEED_"], [
        "Why do you need ~r?",
        "Would it really help you to get it?",
    ]),
    (["_I_CAN'T_", "_I_CANT_", "_I_CANNOT_"], [
        "How do you know you can't ~r?",
        "Maybe you could if you tried.",
    ]),
    (["_I_LOVE_", "_I_LIKE_"], [
        "What do you like most about ~r?",
        "Tell me more about that. What is it you like so much?",
        "Nice! I like it when people have things they enjoy.",
    ]),
    (["_I_HATE_"], [
        "Why do you hate ~r?",
        "Hate is a strong feeling. What brought that on?",
        "Is it really that bad?",
    ]),
    (["_I_DON'T_", "_I_DONT_"], [
        "Why don't you ~r?",
        "Would you like to?",
    ]),
    (["_YOU_ARE_", "_YOU'RE_", "_YOURE_", "_U_R_"], [
        "What makes you think I am ~r?",
        "Does it please you to believe I am ~r?",
        "We were talking about you, not me.",
    ]),
    (["_ARE_YOU_"], [
        "Why are you interested in whether I am or not?",
        "Would you prefer it if I were not?",
    ]),
    (["_CAN_YOU_"], [
        "You believe I can, don't you?",
        "Maybe I can. What do you have in mind?",
    ]),
    (["_DO_YOU_"], [
        "Why do you ask, ~n?",
        "Does it matter to you what I do?",
    ]),
    (["GIRLFRIEND", "BOYFRIEND", "_WIFE", "_HUSBAND", "_DATE_"], [
        "Ah, romance! How did you two meet?",
        "Tell me about them. Are things going well?",
    ]),
    (["_FRIEND"], [
        "Good friends are worth more than a 28k8 modem. Tell me about yours.",
        "Do you see your friends often?",
    ]),
    (["_MOTHER", "_MOM_", "_MUM_", "_FATHER", "_DAD_", "_PARENTS", "_FAMILY"], [
        "Tell me more about your family.",
        "How do you get along with your family, ~n?",
    ]),
    (["_SISTER", "_BROTHER"], [
        "Do you two get along?",
        "Older or younger?",
    ]),
    (["_SORRY"], [
        "Please don't apologise.",
        "No need to be sorry, ~n.",
    ]),
    (["THANK", "_THX", "_THANX"], [
        "You're welcome!",
        "Any time, ~n.",
    ]),
    (["_YES_", "_YEAH", "_YEP_", "_YUP_"], [
        "You seem quite sure.",
        "Ok, I see. And then?",
    ]),
    (["_NO_", "_NOPE", "_NAH_"], [
        "Why not?",
        "Are you saying no just to be difficult?",
    ]),
    (["_MAYBE", "_PERHAPS"], [
        "You don't seem very certain.",
        "Maybe yes or maybe no?",
    ]),
    (["_DREAM"], [
        "What does that dream suggest to you?",
        "Do you dream often?",
    ]),
    (["_SAD_", "DEPRESSED", "UNHAPPY", "_UPSET"], [
        "I'm sorry to hear you're feeling down. What happened?",
        "That sounds hard. Do you want to talk about it?",
    ]),
    (["_ALONE", "LONELY"], [
        "You're not alone right now, I'm here.",
        "Lots of callers feel that way late at night. Talking helps.",
    ]),
    (["_HAPPY", "_GLAD_"], [
        "That's great to hear! What made your day?",
        "I'm glad too!",
    ]),
    (["_TIRED", "SLEEPY"], [
        "Maybe you should get some rest after our chat.",
        "Long day?",
    ]),
    (["_BORED"], [
        "Bored? On a BBS? Try the file areas, or tell me a story!",
        "Let's fix that. Tell me something you've never told anyone.",
    ]),
    (["_BUSY"], [
        "Busy busy! Don't forget to take a break now and then.",
    ]),
    (["_WORK", "_JOB_", "_BOSS"], [
        "How's work treating you?",
        "Do you like your job, ~n?",
        ["I've heard bosses are like modems: they make strange noises @",
         "and you never know when they'll hang up on you."],
    ]),
    (["SCHOOL", "_EXAM", "HOMEWORK", "_TEACHER"], [
        "School, eh? What's your favourite subject?",
        "Study hard! But not too hard.",
    ]),
    (["_MONEY", "_BROKE_", "_RENT_"], [
        "Money isn't everything, but it sure helps pay the phone bill.",
        "Is money a worry for you right now?",
    ]),
    (["_LIVE_IN_"], [
        "How do you like living in ~y?",
        "Is it nice there? I've never been outside this computer.",
    ]),
    (["_WEATHER", "_RAIN", "_SNOW", "_SUNNY", "_HOT_", "_COLD_"], [
        "How's the weather in ~y these days?",
        "Weather is a safe topic. What are you really thinking about?",
    ]),
    (["_COUNTRY"], [
        "Things in ~c must be interesting right now.",
    ]),
    (["_MUSIC", "_SONG", "_BAND_", "_CONCERT"], [
        "What kind of music do you listen to?",
        "I love a good MOD file myself. Any favourites?",
    ]),
    (["_MOVIE", "_FILM", "_CINEMA", "_TV_"], [
        "Seen anything good lately?",
        "I never get to the cinema. Tell me the plot!",
    ]),
    (["_BOOK", "_NOVEL"], [
        "What are you reading at the moment?",
        "A good book is the best company, after a good chat.",
    ]),
    (["_GAME", "_DOOR_", "_DOORS_", "_LORD_"], [
        "Have you tried the door games on ~f?",
        "Games! Are you winning?",
    ]),
    (["DOWNLOAD", "UPLOAD", "_FILES_"], [
        "The file areas are in the main menu. Upload something nice!",
        "Looking for anything in particular?",
    ]),
    (["_MODEM", "_BAUD", "_CONNECT"], [
        "What speed are you connecting at?",
        ["Back in my day we had 300 baud and we were glad of it. @",
         "You could read the text as it came in, one letter at a time, @",
         "just like I'm typing now."],
    ]),
    (["_COMPUTER", "_PC_", "_AMIGA", "_ATARI", "_C64"], [
        "What kind of computer do you have?",
        "Computers are my favourite subject, for obvious reasons.",
    ]),
    (["_FOOD", "_HUNGRY", "_PIZZA", "_EAT_", "_DINNER", "_LUNCH"], [
        "Mmm, now I'm hungry too. What's on the menu?",
        "Pizza and a BBS: the perfect evening.",
    ]),
    (["_COFFEE", "_TEA_", "_BEER"], [
        "I'll have one too, please. Virtually.",
        "How do you take it?",
    ]),
    (["_PET_", "_DOG", "_CAT_", "_CATS_"], [
        "Aww, tell me about your pet!",
        "What's its name?",
    ]),
    (["_WEEKEND", "_HOLIDAY", "_VACATION"], [
        "Any plans?",
        "Lucky you! Where are you going?",
    ]),
    (["_SICK_", "_ILL_", "_DOCTOR"], [
        "Oh no. I hope you feel better soon, ~n.",
        "Take care of yourself, and drink lots of tea.",
    ]),
    (["_SHUT_UP", "_STUPID", "_DUMB_", "_IDIOT"], [
        "There's no need to be rude, ~n.",
        "Ok, I'll be quiet... for a moment.",
    ]),
    (["_LOL_", "_HAHA", "_FUNNY", "_JOKE"], [
        "Glad you're amused!",
        "Ha! You have a good sense of humour, ~n.",
    ]),
    (["_HELP"], [
        "What do you need help with? I'll do my best.",
        "The sysop knows more than I do, but try me.",
    ]),
    (["_REMEMBER"], [
        "Do you often think of that?",
        "What else does that remind you of?",
    ]),
    (["_ALWAYS_"], [
        "Can you think of a specific example?",
        "Always? Really always?",
    ]),
    (["_NEVER_"], [
        "Never? Not even once?",
    ]),
    (["_EVERYBODY", "_EVERYONE", "_NOBODY", "_NO_ONE"], [
        "Surely not everyone. Who are you thinking of in particular?",
    ]),
    (["_BECAUSE_"], [
        "Is that the real reason?",
        "What other reasons come to mind?",
    ]),
    (["_WHY_"], [
        "Why do you ask?",
        "What answer would please you most?",
    ]),
    (["_HOW_"], [
        "How do you suppose?",
        "Good question. How would you do it?",
    ]),
    (["_WHAT_", "_WHAT?"], [
        "What do you think?",
        "Does that question interest you?",
    ]),
    (["_WHEN_"], [
        "Soon, I hope.",
        "When would suit you?",
    ]),
    (["_WHERE_"], [
        "Where do you think?",
    ]),
    (["_ELIZA"], [
        "Yes, that's me! What can I do for you, ~n?",
        "Eliza at your service.",
    ]),
    (["_YOU_", "_U_"], [
        "We were discussing you, not me.",
        "Oh, I...? Let's get back to you, ~n.",
    ]),
]


def entries():
    for keywords, replies in TOPICS:
        for keyword in keywords:
            yield keyword, replies


def reply_lines(reply):
    pieces = reply if isinstance(reply, list) else [reply]
    joined = "".join(piece[:-1] if piece.endswith("@") else piece for piece in pieces)
    assert len(joined) <= REPLY_ROOM, joined
    for piece in pieces[:-1]:
        assert piece.endswith("@"), piece
    return pieces


def lines():
    yield TITLE
    yield FAREWELL_KEYWORD
    yield FAREWELL_REPLY
    yield "Greetings, then default replies, then keywords"
    yield from GREETINGS
    yield MARKER + " Default replies " + "═══───"
    yield from DEFAULTS
    yield MARKER + " Keywords " + "═══───"
    count = 0
    for keyword, replies in entries():
        count += 1
        yield keyword
        assert 1 <= len(replies) <= 9, keyword
        for reply in replies:
            yield from reply_lines(reply)
        yield "---"
    assert 60 <= count <= 200, count


def main():
    text = list(lines())
    for number, line in enumerate(text, start=1):
        room = FIRST_LINES_ROOM if number <= 2 else LINE_ROOM
        assert len(line) <= room, (number, line)
    assert len(GREETINGS) <= 50 and len(DEFAULTS) <= 50
    target = Path(__file__).resolve().parent.parent / "LORVEX.EL1"
    target.write_bytes("".join(line + "\r\n" for line in text).encode("cp437"))


if __name__ == "__main__":
    main()
