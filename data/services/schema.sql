-- The shared services' database: the Workshop's catalogue and files, the leaderboards and the
-- directory of public lobbies. Run by a superuser inside the services' database; safe to run again.
--
-- Two roles: caperwick_owner owns every table and function and cannot log in; caperwick_game is the
-- role the game logs in as and may only EXECUTE the functions below (each SECURITY DEFINER, so it
-- runs with the owner's rights and a fixed search_path). The game role holds no table privileges.
-- The password of caperwick_game is set by whoever runs this file (scripts/services-server.sh).
--
-- A user id the game passes is the id the player's program announces: nothing here can prove it.

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'caperwick_owner') THEN
    CREATE ROLE caperwick_owner NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'caperwick_game') THEN
    CREATE ROLE caperwick_game LOGIN;
  END IF;
END
$$;

CREATE SCHEMA IF NOT EXISTS caperwick AUTHORIZATION caperwick_owner;
REVOKE ALL ON SCHEMA caperwick FROM PUBLIC;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;

SET ROLE caperwick_owner;
SET search_path = caperwick, pg_temp;

-- ---- Workshop ----

CREATE TABLE IF NOT EXISTS files(
  handle bigint PRIMARY KEY,
  owner bigint NOT NULL,
  data bytea NOT NULL CHECK (octet_length(data) BETWEEN 1 AND 4194304),
  created bigint NOT NULL);

CREATE SEQUENCE IF NOT EXISTS item_seq;
CREATE TABLE IF NOT EXISTS items(
  id bigint PRIMARY KEY,
  owner bigint NOT NULL,
  title text NOT NULL CHECK (octet_length(title) <= 128),
  description text NOT NULL CHECK (octet_length(description) <= 32000),
  tags text[] NOT NULL DEFAULT '{}',
  file bigint NOT NULL,
  preview bigint NOT NULL,
  created bigint NOT NULL,
  updated bigint NOT NULL,
  seq bigint NOT NULL DEFAULT nextval('item_seq'),
  votes_net integer NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS items_recent ON items(created DESC, seq DESC);
CREATE INDEX IF NOT EXISTS items_ranked ON items(votes_net DESC, created DESC, seq DESC);
CREATE INDEX IF NOT EXISTS items_tags ON items USING gin(tags);

CREATE TABLE IF NOT EXISTS votes(
  item bigint NOT NULL,
  user_id bigint NOT NULL,
  up boolean NOT NULL,
  time bigint NOT NULL,
  PRIMARY KEY(item, user_id));
CREATE INDEX IF NOT EXISTS votes_recent_up ON votes(time, item) WHERE up;

CREATE SEQUENCE IF NOT EXISTS mark_seq;
CREATE TABLE IF NOT EXISTS subscriptions(
  item bigint NOT NULL,
  user_id bigint NOT NULL,
  time bigint NOT NULL,
  seq bigint NOT NULL DEFAULT nextval('mark_seq'),
  PRIMARY KEY(item, user_id));
CREATE INDEX IF NOT EXISTS subscriptions_user ON subscriptions(user_id, time DESC, seq DESC);
CREATE TABLE IF NOT EXISTS played(
  item bigint NOT NULL,
  user_id bigint NOT NULL,
  time bigint NOT NULL,
  seq bigint NOT NULL DEFAULT nextval('mark_seq'),
  PRIMARY KEY(item, user_id));
CREATE INDEX IF NOT EXISTS played_user ON played(user_id, time DESC, seq DESC);

CREATE TABLE IF NOT EXISTS owners(
  user_id bigint PRIMARY KEY,
  name text NOT NULL CHECK (octet_length(name) BETWEEN 1 AND 128));

-- ---- Leaderboards ----

-- keep_best: a board keeps each player's best score; otherwise (the default) the latest one.
-- entry_count is kept by a trigger, so that a page does not count the board.
CREATE TABLE IF NOT EXISTS boards(
  id bigserial PRIMARY KEY,
  name text NOT NULL UNIQUE CHECK (octet_length(name) BETWEEN 1 AND 128),
  keep_best boolean NOT NULL DEFAULT false,
  entry_count integer NOT NULL DEFAULT 0);
CREATE SEQUENCE IF NOT EXISTS entry_seq;
-- The board's order is (place_key, seq) ascending: higher scores first, an earlier score first
-- among equal ones; one index serves the pages, the ranks and the rows around a player.
CREATE TABLE IF NOT EXISTS entries(
  board bigint NOT NULL REFERENCES boards(id),
  user_id bigint NOT NULL,
  persona text NOT NULL,
  score integer NOT NULL,
  details bytea NOT NULL,
  seq bigint NOT NULL,
  place_key bigint GENERATED ALWAYS AS (-(score::bigint)) STORED,
  PRIMARY KEY(board, user_id));
CREATE INDEX IF NOT EXISTS entries_place ON entries(board, place_key, seq);

-- How many entries of a board have a score in each span of 4096 (bucket = score >> 12), kept by
-- the trigger below, so that a player's rank adds up the spans above and counts only within its
-- own span.
CREATE TABLE IF NOT EXISTS board_buckets(
  board bigint NOT NULL,
  bucket integer NOT NULL,
  n integer NOT NULL,
  PRIMARY KEY(board, bucket));

-- Keeps the entry count and the buckets. Locks are taken in one order (the board, then the buckets
-- from the lowest), so that writers at once never wait on each other in a circle.
CREATE OR REPLACE FUNCTION count_entry() RETURNS trigger
  LANGUAGE plpgsql SET search_path = caperwick, pg_temp AS $$
DECLARE lo integer; hi integer;
BEGIN
  IF TG_OP = 'INSERT' THEN
    UPDATE boards SET entry_count = entry_count + 1 WHERE id = NEW.board;
    INSERT INTO board_buckets AS b(board, bucket, n) VALUES (NEW.board, NEW.score >> 12, 1)
      ON CONFLICT (board, bucket) DO UPDATE SET n = b.n + 1;
  ELSIF TG_OP = 'DELETE' THEN
    UPDATE boards SET entry_count = entry_count - 1 WHERE id = OLD.board;
    UPDATE board_buckets SET n = n - 1 WHERE board = OLD.board AND bucket = OLD.score >> 12;
  ELSIF (OLD.score >> 12) <> (NEW.score >> 12) THEN
    lo := least(OLD.score >> 12, NEW.score >> 12);
    hi := greatest(OLD.score >> 12, NEW.score >> 12);
    UPDATE board_buckets SET n = n + CASE WHEN lo = NEW.score >> 12 THEN 1 ELSE -1 END
     WHERE board = NEW.board AND bucket = lo;
    IF NOT FOUND THEN INSERT INTO board_buckets(board, bucket, n) VALUES (NEW.board, lo, 1); END IF;
    UPDATE board_buckets SET n = n + CASE WHEN hi = NEW.score >> 12 THEN 1 ELSE -1 END
     WHERE board = NEW.board AND bucket = hi;
    IF NOT FOUND THEN INSERT INTO board_buckets(board, bucket, n) VALUES (NEW.board, hi, 1); END IF;
  END IF;
  RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS entries_counted ON entries;
CREATE TRIGGER entries_counted AFTER INSERT OR DELETE OR UPDATE OF score ON entries
  FOR EACH ROW EXECUTE FUNCTION count_entry();

-- ---- Lobby directory ----

CREATE TABLE IF NOT EXISTS lobbies(
  lobby_id bigint PRIMARY KEY,
  owner bigint NOT NULL,
  refreshed timestamptz NOT NULL);
CREATE INDEX IF NOT EXISTS lobbies_refreshed ON lobbies(refreshed);

REVOKE ALL ON ALL TABLES IN SCHEMA caperwick FROM PUBLIC;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA caperwick FROM PUBLIC;

-- ---- Workshop functions ----

CREATE OR REPLACE FUNCTION now_seconds() RETURNS bigint
  LANGUAGE sql STABLE SET search_path = caperwick, pg_temp
  AS $$ SELECT floor(extract(epoch FROM now()))::bigint $$;

-- A random id of 63 bits that is not 0 or 1 (0 means none; 1 asks a browser for a random pick).
CREATE OR REPLACE FUNCTION random_id() RETURNS bigint
  LANGUAGE sql VOLATILE SET search_path = caperwick, pg_temp
  AS $$ SELECT 2 + floor(random() * 4503599627370496)::bigint * 2048 + floor(random() * 2046)::bigint $$;

CREATE OR REPLACE FUNCTION valid_tags(t text[]) RETURNS boolean
  LANGUAGE sql IMMUTABLE SET search_path = caperwick, pg_temp
  AS $$ SELECT coalesce(cardinality(t), 0) <= 16 AND
               NOT EXISTS (SELECT 1 FROM unnest(t) x WHERE x IS NULL OR x !~ '^[A-Za-z0-9_]{1,99}$') $$;

CREATE OR REPLACE FUNCTION ws_share_file(p_owner bigint, p_data bytea) RETURNS bigint
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
DECLARE h bigint;
BEGIN
  IF p_data IS NULL OR octet_length(p_data) NOT BETWEEN 1 AND 4194304 THEN RETURN 0; END IF;
  FOR attempt IN 1..16 LOOP
    h := random_id();
    INSERT INTO files(handle, owner, data, created) VALUES (h, p_owner, p_data, now_seconds())
      ON CONFLICT (handle) DO NOTHING;
    IF FOUND THEN RETURN h; END IF;
  END LOOP;
  RETURN 0;
END $$;

CREATE OR REPLACE FUNCTION ws_publish(p_owner bigint, p_owner_name text, p_file bigint, p_preview bigint,
                                      p_title text, p_description text, p_tags text[]) RETURNS bigint
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
DECLARE i bigint; t bigint := now_seconds();
BEGIN
  IF p_title IS NULL OR p_description IS NULL OR octet_length(p_title) > 128 OR
     octet_length(p_description) > 32000 OR NOT valid_tags(p_tags) THEN RETURN 0; END IF;
  IF NOT EXISTS (SELECT 1 FROM files WHERE handle = p_file AND owner = p_owner) OR
     NOT EXISTS (SELECT 1 FROM files WHERE handle = p_preview AND owner = p_owner) THEN RETURN 0; END IF;
  FOR attempt IN 1..16 LOOP
    i := random_id();
    INSERT INTO items(id, owner, title, description, tags, file, preview, created, updated)
      VALUES (i, p_owner, p_title, p_description, coalesce(p_tags, '{}'), p_file, p_preview, t, t)
      ON CONFLICT (id) DO NOTHING;
    IF FOUND THEN
      IF p_owner_name IS NOT NULL AND octet_length(p_owner_name) BETWEEN 1 AND 128 THEN
        INSERT INTO owners(user_id, name) VALUES (p_owner, p_owner_name)
          ON CONFLICT (user_id) DO UPDATE SET name = excluded.name;
      END IF;
      RETURN i;
    END IF;
  END LOOP;
  RETURN 0;
END $$;

-- Only the owner's id changes an item; a handle of 0 keeps the file, and the files an update
-- replaces are removed.
CREATE OR REPLACE FUNCTION ws_update(p_owner bigint, p_id bigint, p_file bigint, p_preview bigint,
                                     p_set_description boolean, p_description text,
                                     p_set_tags boolean, p_tags text[]) RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
DECLARE old_file bigint; old_preview bigint; new_file bigint; new_preview bigint;
BEGIN
  IF p_set_description AND (p_description IS NULL OR octet_length(p_description) > 32000) THEN RETURN false; END IF;
  IF p_set_tags AND NOT valid_tags(p_tags) THEN RETURN false; END IF;
  SELECT file, preview INTO old_file, old_preview FROM items WHERE id = p_id AND owner = p_owner FOR UPDATE;
  IF NOT FOUND THEN RETURN false; END IF;
  new_file := old_file; new_preview := old_preview;
  IF p_file <> 0 THEN
    IF NOT EXISTS (SELECT 1 FROM files WHERE handle = p_file AND owner = p_owner) THEN RETURN false; END IF;
    new_file := p_file;
  END IF;
  IF p_preview <> 0 THEN
    IF NOT EXISTS (SELECT 1 FROM files WHERE handle = p_preview AND owner = p_owner) THEN RETURN false; END IF;
    new_preview := p_preview;
  END IF;
  UPDATE items SET file = new_file, preview = new_preview, updated = now_seconds(),
         description = CASE WHEN p_set_description THEN p_description ELSE description END,
         tags = CASE WHEN p_set_tags THEN coalesce(p_tags, '{}') ELSE tags END
   WHERE id = p_id;
  IF new_file <> old_file THEN DELETE FROM files WHERE handle = old_file; END IF;
  IF new_preview <> old_preview THEN DELETE FROM files WHERE handle = old_preview; END IF;
  RETURN true;
END $$;

CREATE OR REPLACE FUNCTION ws_set_played(p_id bigint, p_user bigint) RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM items WHERE id = p_id) THEN RETURN false; END IF;
  INSERT INTO played(item, user_id, time) VALUES (p_id, p_user, now_seconds())
    ON CONFLICT (item, user_id) DO UPDATE SET time = excluded.time, seq = nextval('mark_seq');
  RETURN true;
END $$;

CREATE OR REPLACE FUNCTION ws_subscribe(p_id bigint, p_user bigint) RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM items WHERE id = p_id) THEN RETURN false; END IF;
  INSERT INTO subscriptions(item, user_id, time) VALUES (p_id, p_user, now_seconds())
    ON CONFLICT (item, user_id) DO NOTHING;
  RETURN true;
END $$;

-- The item's row is locked first, so that the votes of one item change its count one at a time.
CREATE OR REPLACE FUNCTION ws_vote(p_id bigint, p_user bigint, p_up boolean) RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
DECLARE old_up boolean; delta integer;
BEGIN
  PERFORM 1 FROM items WHERE id = p_id FOR UPDATE;
  IF NOT FOUND OR p_up IS NULL THEN RETURN false; END IF;
  SELECT up INTO old_up FROM votes WHERE item = p_id AND user_id = p_user;
  delta := (CASE WHEN p_up THEN 1 ELSE -1 END) - (CASE WHEN old_up IS NULL THEN 0 WHEN old_up THEN 1 ELSE -1 END);
  INSERT INTO votes(item, user_id, up, time) VALUES (p_id, p_user, p_up, now_seconds())
    ON CONFLICT (item, user_id) DO UPDATE SET up = excluded.up, time = excluded.time;
  UPDATE items SET votes_net = votes_net + delta WHERE id = p_id;
  RETURN true;
END $$;

CREATE OR REPLACE FUNCTION ws_set_owner_name(p_user bigint, p_name text) RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
BEGIN
  IF p_name IS NULL OR octet_length(p_name) NOT BETWEEN 1 AND 128 THEN RETURN false; END IF;
  INSERT INTO owners(user_id, name) VALUES (p_user, p_name) ON CONFLICT (user_id) DO UPDATE SET name = excluded.name;
  RETURN true;
END $$;

-- p_enumeration: 0 ranked by votes, 1 most recent, 2 trending (up votes of the last seven days);
-- the friends' lists (3 and up) are empty. An item must carry every tag asked for.
CREATE OR REPLACE FUNCTION ws_query(p_enumeration integer, p_tags text[], p_start integer, p_count integer)
  RETURNS SETOF bigint
  LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
DECLARE
  want text[] := coalesce(p_tags, '{}'); s integer := greatest(p_start, 0); n integer := least(greatest(p_count, 0), 50);
  since bigint := now_seconds() - 604800; hot_ids bigint[]; hot_counts bigint[];
BEGIN
  IF cardinality(want) > 4 THEN RETURN; END IF;
  IF p_enumeration = 0 THEN
    RETURN QUERY SELECT i.id FROM items i WHERE i.tags @> want
      ORDER BY i.votes_net DESC, i.created DESC, i.seq DESC OFFSET s LIMIT n;
  ELSIF p_enumeration = 1 THEN
    RETURN QUERY SELECT i.id FROM items i WHERE i.tags @> want
      ORDER BY i.created DESC, i.seq DESC OFFSET s LIMIT n;
  ELSIF p_enumeration = 2 THEN
    -- The items with recent up votes first (by their count), then every other item by its age.
    -- The recent ones are gathered from the votes' time index and looked up by id.
    SELECT array_agg(x.item), array_agg(x.c) INTO hot_ids, hot_counts
      FROM (SELECT v.item, count(*) AS c FROM votes v WHERE v.up AND v.time >= since GROUP BY v.item) x;
    RETURN QUERY
      SELECT q.id FROM (
        (SELECT i.id, 0 AS part, h.c, i.created, i.seq
           FROM unnest(coalesce(hot_ids, '{}'), coalesce(hot_counts, '{}')) AS h(item, c)
           JOIN items i ON i.id = h.item WHERE i.tags @> want)
        UNION ALL
        (SELECT i.id, 1, 0::bigint, i.created, i.seq FROM items i
          WHERE i.tags @> want
            AND NOT EXISTS (SELECT 1 FROM votes v WHERE v.item = i.id AND v.up AND v.time >= since)
          ORDER BY i.created DESC, i.seq DESC LIMIT s + n)) q
      ORDER BY q.part, q.c DESC, q.created DESC, q.seq DESC OFFSET s LIMIT n;
  END IF;
END $$;

CREATE OR REPLACE FUNCTION ws_played(p_user bigint, p_start integer, p_count integer) RETURNS SETOF bigint
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
  SELECT p.item FROM played p JOIN items i ON i.id = p.item WHERE p.user_id = p_user
   ORDER BY p.time DESC, p.seq DESC OFFSET greatest(p_start, 0) LIMIT least(greatest(p_count, 0), 50) $$;

CREATE OR REPLACE FUNCTION ws_subscribed(p_user bigint, p_start integer, p_count integer) RETURNS SETOF bigint
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
  SELECT s.item FROM subscriptions s JOIN items i ON i.id = s.item WHERE s.user_id = p_user
   ORDER BY s.time DESC, s.seq DESC OFFSET greatest(p_start, 0) LIMIT least(greatest(p_count, 0), 50) $$;

CREATE OR REPLACE FUNCTION ws_details(p_id bigint)
  RETURNS TABLE(id bigint, owner bigint, title text, description text, tags text, file bigint, preview bigint,
                created bigint, updated bigint)
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
  SELECT i.id, i.owner, i.title, i.description, array_to_string(i.tags, ','), i.file, i.preview, i.created, i.updated
    FROM items i WHERE i.id = p_id $$;

-- At most p_max bytes of the shared file; no row for an unknown handle.
CREATE OR REPLACE FUNCTION ws_file(p_handle bigint, p_max integer) RETURNS SETOF bytea
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
  SELECT substring(f.data FROM 1 FOR greatest(p_max, 0)) FROM files f WHERE f.handle = p_handle $$;

CREATE OR REPLACE FUNCTION ws_owner_name(p_user bigint) RETURNS SETOF text
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
  SELECT o.name FROM owners o WHERE o.user_id = p_user $$;

-- ---- Leaderboard functions ----

CREATE OR REPLACE FUNCTION lb_board(p_name text) RETURNS bigint
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
DECLARE b bigint;
BEGIN
  IF p_name IS NULL OR octet_length(p_name) NOT BETWEEN 1 AND 128 THEN RETURN 0; END IF;
  SELECT id INTO b FROM boards WHERE name = p_name;
  IF FOUND THEN RETURN b; END IF;
  INSERT INTO boards(name) VALUES (p_name) ON CONFLICT (name) DO NOTHING;
  SELECT id INTO b FROM boards WHERE name = p_name;
  RETURN coalesce(b, 0);
END $$;

-- Keeps the score by the board's rule in one statement, so that writers at once each keep theirs:
-- a changed score takes a new place among equal scores, the same score keeps the old one; a board
-- that keeps the best score takes only a higher one. False when there is no such board.
CREATE OR REPLACE FUNCTION lb_set(p_board bigint, p_user bigint, p_persona text, p_score integer, p_details bytea)
  RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
BEGIN
  IF p_score IS NULL OR p_details IS NULL OR octet_length(p_details) > 80 OR octet_length(p_details) % 4 <> 0 THEN
    RETURN false;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM boards WHERE id = p_board) THEN RETURN false; END IF;
  INSERT INTO entries AS e(board, user_id, persona, score, details, seq)
    VALUES (p_board, p_user, left(coalesce(p_persona, ''), 128), p_score, p_details, nextval('entry_seq'))
    ON CONFLICT (board, user_id) DO UPDATE
      SET persona = excluded.persona, details = excluded.details, score = excluded.score,
          seq = CASE WHEN e.score = excluded.score THEN e.seq ELSE excluded.seq END
      WHERE excluded.score > e.score OR NOT (SELECT b.keep_best FROM boards b WHERE b.id = e.board);
  RETURN true;
END $$;

-- The user's rank (0 without an entry) and the board's entry count.
CREATE OR REPLACE FUNCTION lb_rank(p_board bigint, p_user bigint, OUT rank integer, OUT total integer)
  LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
DECLARE k bigint; q bigint;
BEGIN
  SELECT b.entry_count INTO total FROM boards b WHERE b.id = p_board;
  total := coalesce(total, 0);
  SELECT e.place_key, e.seq INTO k, q FROM entries e WHERE e.board = p_board AND e.user_id = p_user;
  IF NOT FOUND THEN rank := 0; RETURN; END IF;
  -- The spans of higher scores, then the entries ahead within the player's own span.
  SELECT 1 + coalesce((SELECT sum(b.n) FROM board_buckets b WHERE b.board = p_board AND b.bucket > ((-k)::integer >> 12)), 0)
           + (SELECT count(*) FROM entries e WHERE e.board = p_board AND (e.place_key, e.seq) < (k, q)
                AND e.place_key > -((((-k) >> 12) + 1) << 12))
    INTO rank;
END $$;

-- Ranks p_first .. p_last (1-based, inclusive, at most 100 rows) from the top.
CREATE OR REPLACE FUNCTION lb_range(p_board bigint, p_first integer, p_last integer)
  RETURNS TABLE(user_id bigint, persona text, score integer, details bytea)
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
  SELECT e.user_id, e.persona, e.score, e.details FROM entries e WHERE e.board = p_board
   ORDER BY e.place_key, e.seq OFFSET greatest(p_first, 1) - 1
   LIMIT least(greatest(p_last - greatest(p_first, 1) + 1, 0), 100) $$;

-- Ranks p_top .. p_bottom around the user of rank p_rank, read from the user's place in the
-- board's order (not counted from the top).
CREATE OR REPLACE FUNCTION lb_around(p_board bigint, p_user bigint, p_rank integer, p_top integer, p_bottom integer)
  RETURNS TABLE(user_id bigint, persona text, score integer, details bytea)
  LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
DECLARE k bigint; q bigint;
BEGIN
  SELECT e.place_key, e.seq INTO k, q FROM entries e WHERE e.board = p_board AND e.user_id = p_user;
  IF NOT FOUND THEN RETURN; END IF;
  RETURN QUERY
    SELECT x.user_id, x.persona, x.score, x.details FROM (
      (SELECT e.user_id, e.persona, e.score, e.details, e.place_key, e.seq FROM entries e
        WHERE e.board = p_board AND (e.place_key, e.seq) < (k, q)
        ORDER BY e.place_key DESC, e.seq DESC LIMIT least(greatest(p_rank - p_top, 0), 100))
      UNION ALL
      (SELECT e.user_id, e.persona, e.score, e.details, e.place_key, e.seq FROM entries e
        WHERE e.board = p_board AND (e.place_key, e.seq) >= (k, q)
        ORDER BY e.place_key, e.seq LIMIT least(greatest(p_bottom - p_rank + 1, 0), 100))) x
    ORDER BY x.place_key, x.seq LIMIT 100;
END $$;

CREATE OR REPLACE FUNCTION lb_count(p_board bigint) RETURNS integer
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
  SELECT coalesce((SELECT b.entry_count FROM boards b WHERE b.id = p_board), 0) $$;

-- ---- Lobby directory functions ----

-- A public lobby's entry, made or refreshed by its owner. Its host's address and port are the
-- lobby id's (the searchers ask the host itself for the lobby's data). Entries not refreshed for
-- a minute are removed.
CREATE OR REPLACE FUNCTION lobby_refresh(p_lobby bigint, p_owner bigint) RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
BEGIN
  IF p_lobby IS NULL OR (p_lobby >> 32) = 0 OR ((p_lobby >> 16) & 65535) = 0 OR (p_lobby & 65535) = 0 THEN
    RETURN false;
  END IF;
  DELETE FROM lobbies WHERE refreshed < now() - interval '1 minute';
  INSERT INTO lobbies AS l(lobby_id, owner, refreshed) VALUES (p_lobby, p_owner, now())
    ON CONFLICT (lobby_id) DO UPDATE SET refreshed = excluded.refreshed WHERE l.owner = excluded.owner;
  RETURN FOUND;
END $$;

CREATE OR REPLACE FUNCTION lobby_withdraw(p_lobby bigint, p_owner bigint) RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
BEGIN
  DELETE FROM lobbies WHERE lobby_id = p_lobby AND owner = p_owner;
  RETURN FOUND;
END $$;

-- The lobbies refreshed within the last six seconds, newest first.
CREATE OR REPLACE FUNCTION lobby_list(p_max integer) RETURNS SETOF bigint
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = caperwick, pg_temp AS $$
  SELECT l.lobby_id FROM lobbies l WHERE l.refreshed > now() - interval '6 seconds'
   ORDER BY l.refreshed DESC LIMIT least(greatest(p_max, 0), 64) $$;

RESET ROLE;

-- The game role may run the service functions and nothing else.
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA caperwick FROM PUBLIC;
ALTER DEFAULT PRIVILEGES FOR ROLE caperwick_owner IN SCHEMA caperwick REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;
GRANT USAGE ON SCHEMA caperwick TO caperwick_game;
GRANT EXECUTE ON FUNCTION
  ws_share_file(bigint, bytea),
  ws_publish(bigint, text, bigint, bigint, text, text, text[]),
  ws_update(bigint, bigint, bigint, bigint, boolean, text, boolean, text[]),
  ws_set_played(bigint, bigint), ws_subscribe(bigint, bigint), ws_vote(bigint, bigint, boolean),
  ws_set_owner_name(bigint, text), ws_query(integer, text[], integer, integer),
  ws_played(bigint, integer, integer), ws_subscribed(bigint, integer, integer), ws_details(bigint),
  ws_file(bigint, integer), ws_owner_name(bigint),
  lb_board(text), lb_set(bigint, bigint, text, integer, bytea), lb_rank(bigint, bigint), lb_range(bigint, integer, integer),
  lb_around(bigint, bigint, integer, integer, integer), lb_count(bigint),
  lobby_refresh(bigint, bigint), lobby_withdraw(bigint, bigint), lobby_list(integer)
  TO caperwick_game;
